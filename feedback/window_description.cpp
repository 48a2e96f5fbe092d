#include "feedback/window_description.h"

#include "feedback/browser_windows.h"
#include "support/format_text.h"

#include <vector>

namespace {

std::wstring window_text(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    if (length <= 0)
        return std::wstring();
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1);
    const int copied = GetWindowTextW(window, buffer.data(), length + 1);
    return std::wstring(buffer.data(), copied > 0 ? static_cast<std::size_t>(copied) : 0);
}

} // namespace

std::wstring window_description(HWND window)
{
    if (!window || !IsWindow(window))
        return L"INVALID_WINDOW";
    return wsformat_window(window, window_text(window).c_str(), get_class_name(window).c_str());
}
