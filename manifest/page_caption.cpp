#include "manifest/page_caption.h"

#include "support/paths.h"
#include "support/text.h"

#include <vector>

const wchar_t caption_blanks[] = L" \t\v\r\n\u00A0";

std::wstring window_text(HWND window)
{
    if (!window)
        return std::wstring();
    const int length = GetWindowTextLengthW(window);
    if (length <= 0)
        return std::wstring();
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
    const int read = GetWindowTextW(window, text.data(), length + 1);
    return std::wstring(text.data(), read > 0 ? static_cast<size_t>(read) : 0);
}

std::wstring window_class_name(HWND window)
{
    if (!window)
        return std::wstring();
    wchar_t name[261] = {};
    const int length = GetClassNameW(window, name, 261);
    return std::wstring(name, length > 0 ? static_cast<size_t>(length) : 0);
}

std::wstring caption_without_browser_suffix(const std::wstring& caption)
{
    static const wchar_t* const suffixes[] = {
        L" - Microsoft Internet Explorer", L" - Windows Internet Explorer", L" - Mozilla Firefox",
        L" - Microsoft Outlook",           L" - MSN Explorer",
    };
    std::wstring text = wtrim(caption, caption_blanks);
    for (const wchar_t* suffix : suffixes) {
        const std::wstring::size_type at = text.rfind(suffix);
        if (at != std::wstring::npos) {
            text.erase(at);
            break;
        }
    }
    return wtrim(text, caption_blanks);
}

std::wstring page_caption(HWND tab_window)
{
    const HWND top = top_level_of_child(tab_window);
    std::wstring caption = wtrim(window_text(top), caption_blanks);
    if (caption.empty())
        caption = window_class_name(top);
    return caption_without_browser_suffix(caption);
}
