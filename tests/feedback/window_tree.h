#pragma once
// Real windows of the classes the browser uses, for the feedback icon's tests: a frame
// ("IEFrame") holding a tab ("TabWindowClass"), whose page view ("Internet Explorer_Server")
// sits inside a "Shell DocObject View"; and an owner window that plays the tab's communication
// window, answering the icon's questions and recording its commands.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace fbtest {

// A window of a class of this process (registered on first use, DefWindowProc) that it destroys.
class test_window_t {
public:
    test_window_t() = default;
    test_window_t(const wchar_t* class_name, DWORD style, const RECT& rect, HWND parent, DWORD ex_style = 0,
                  const wchar_t* title = L"");
    ~test_window_t();
    test_window_t(test_window_t&& other) noexcept : window_(other.window_) { other.window_ = nullptr; }
    test_window_t& operator=(test_window_t&& other) noexcept;
    test_window_t(const test_window_t&) = delete;
    test_window_t& operator=(const test_window_t&) = delete;
    HWND get() const { return window_; }
    operator HWND() const { return window_; }

private:
    HWND window_ = nullptr;
};

// The browser's windows. The frame is a visible top-level window at frame_rect; the tab fills
// its client area; the page view starts 40 pixels below the tab's top (a tool-bar's height).
struct browser_tree_t {
    explicit browser_tree_t(const RECT& frame_rect = { 100, 100, 700, 500 }, bool with_page_view = true);
    test_window_t frame;
    test_window_t tab;
    test_window_t docview;
    test_window_t page;

    // The page view's client rectangle in screen coordinates.
    RECT page_rect() const;
    // Makes the frame the foreground window; false when the platform refused.
    bool bring_to_front() const;
};

// The tab's communication window: answers "HV_ICM_REQUEST" 3 and 4 and records every
// "HV_ICM_REQUEST" it receives (sent or posted) as (wParam, lParam).
class owner_window_t {
public:
    owner_window_t();
    ~owner_window_t();
    owner_window_t(const owner_window_t&) = delete;
    owner_window_t& operator=(const owner_window_t&) = delete;
    HWND get() const { return window_; }
    operator HWND() const { return window_; }

    bool trained = true;            // answer to code 4
    LRESULT menu_flags = 0x30;      // answer to code 3
    std::vector<std::pair<WPARAM, LPARAM>> requests;
    int count(LPARAM code) const;

private:
    static LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM);
    HWND window_ = nullptr;
};

// Dispatches the thread's queued messages (posted commands, timers that came due).
void pump_messages();

// The screen rectangle of a window.
RECT window_rect(HWND window);

}  // namespace fbtest
