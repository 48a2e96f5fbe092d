#include "feedback/dialogs/exception_safe_window.h"

#include "trace/trace.h"

#include <cstdio>

namespace dialogs {

void trace_escaped_exception(const char* name, escaped_t kind, const char* text, HRESULT code, HWND window,
                             WPARAM wparam, LPARAM lparam, LRESULT result) noexcept
{
    char line[160];
    switch (kind) {
    case escaped_t::standard:
        std::snprintf(line, sizeof(line), "%s::wndproc: ", name);
        trace_error_texts(line, text ? text : "");
        break;
    case escaped_t::com:
        if (FAILED(code)) {
            std::snprintf(line, sizeof(line), "in %s::wndproc()", name);
            trace_error(line, code);
        }
        break;
    case escaped_t::other:
        break;
    }
    trace_printf("%s: Unhandled exception during processing", name);
    trace_printf("  hWnd %p, wParam %x, lParam %x, lResult %x", static_cast<void*>(window),
                 static_cast<unsigned>(wparam), static_cast<unsigned>(lparam), static_cast<unsigned>(result));
}

} // namespace dialogs
