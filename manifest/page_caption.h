#pragma once
// The caption a trained form is recognised by: the title of the browser window that shows the
// page, without the browser's own name.
#include <windows.h>

#include <string>

// The text of the top-level window above the tab window, trimmed; its class name when the text
// is empty. Then cut before the browser's suffix (caption_without_browser_suffix).
std::wstring page_caption(HWND tab_window);

// The text trimmed, cut off at the last occurrence of the first browser suffix it holds
// (" - Microsoft Internet Explorer", " - Windows Internet Explorer", " - Mozilla Firefox",
// " - Microsoft Outlook", " - MSN Explorer", looked for in this order), and trimmed again.
std::wstring caption_without_browser_suffix(const std::wstring& caption);

// The characters trimmed off captions: blank, TAB, vertical tab, CR, LF and the no-break space.
extern const wchar_t caption_blanks[];
