#pragma once
// The windows of a browser tab, as the browser builds them: a top-level "IEFrame" with the
// caption, and inside it "Frame Tab", "TabWindowClass" (the tab), "Shell DocObject View" and
// "Internet Explorer_Server" (the page window), each a visible child of the one before. One
// owner: the windows go with the object. They belong to the thread that made them; messages
// posted to the page window are handled when that thread pumps (pump_messages).
//
// The page window hands WM_KEYDOWN and WM_KEYUP to the browser, which gives them to the page's
// focused element (element::key); other messages go to DefWindowProc.
#include <windows.h>

#include <string>

namespace ie_standin {

class browser;

class browser_windows {
public:
    browser_windows(browser& owner, const std::wstring& caption);
    ~browser_windows();
    browser_windows(const browser_windows&) = delete;
    browser_windows& operator=(const browser_windows&) = delete;

    HWND frame() const noexcept { return frame_; }
    HWND tab() const noexcept { return tab_; }
    HWND page() const noexcept { return page_; }
    // Hides or shows the tab window, as the browser does when another tab is selected.
    void show_tab(bool visible);

private:
    HWND frame_ = nullptr;
    HWND frame_tab_ = nullptr;
    HWND tab_ = nullptr;
    HWND view_ = nullptr;
    HWND page_ = nullptr;
};

// Dispatches every message waiting for this thread's windows; answers how many there were.
int pump_messages();

} // namespace ie_standin
