#include "manifest/page_caption.h"

#include "feedback/browser_windows.h"
#include "support/name_tables.h"
#include "support/paths.h"
#include "support/text.h"

const wchar_t caption_blanks[] = L" \t\v\r\n\u00A0";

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
    std::wstring caption = wtrim(get_window_text(top), caption_blanks);
    if (caption.empty())
        caption = get_class_name(top);
    return caption_without_browser_suffix(caption);
}
