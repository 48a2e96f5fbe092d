#include "agent/window_description.h"

#include <cstdio>

#include "support/text.h"

namespace ffagent {

std::string window_for_trace(HWND window)
{
    if (!window || !IsWindow(window))
        return "INVALID_WINDOW";
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    wchar_t class_name[256] = {};
    GetClassNameW(window, class_name, 256);
    char handle[16];
    std::snprintf(handle, sizeof handle, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(window)));
    std::wstring description = utf8_to_wide(handle) + L" '" + text + L"' " + class_name;
    if (description.size() > 45)
        description = description.substr(0, 45) + L" ...";
    return wide_to_utf8(description);
}

}  // namespace ffagent
