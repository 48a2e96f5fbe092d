#include "tests/ie_standin/browser_windows.h"

#include "tests/ie_standin/browser.h"

#include <stdexcept>

namespace ie_standin {
namespace {

LRESULT CALLBACK page_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_KEYDOWN || message == WM_KEYUP) {
        try {
            if (auto* b = reinterpret_cast<browser*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
                b->deliver_key(message, wparam);
        } catch (...) {
            // a key the page could not take changes nothing
        }
        return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

const wchar_t* const k_classes[] = { L"IEFrame", L"Frame Tab", L"TabWindowClass", L"Shell DocObject View",
                                     L"Internet Explorer_Server" };

void register_classes()
{
    static const bool registered = [] {
        for (const wchar_t* name : k_classes) {
            WNDCLASSEXW wc = {};
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = std::wstring(name) == L"Internet Explorer_Server" ? page_window_proc : DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = name;
            if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
                return false;
        }
        return true;
    }();
    if (!registered)
        throw std::runtime_error("browser window classes not registered");
}

HWND child(const wchar_t* class_name, HWND parent)
{
    HWND hwnd = CreateWindowExW(0, class_name, L"", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, parent, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!hwnd)
        throw std::runtime_error("browser window not created");
    return hwnd;
}

} // namespace

browser_windows::browser_windows(browser& owner, const std::wstring& caption)
{
    register_classes();
    frame_ = CreateWindowExW(0, L"IEFrame", caption.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 700,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!frame_)
        throw std::runtime_error("browser frame window not created");
    try {
        frame_tab_ = child(L"Frame Tab", frame_);
        tab_ = child(L"TabWindowClass", frame_tab_);
        SetWindowTextW(tab_, caption.c_str());
        view_ = child(L"Shell DocObject View", tab_);
        page_ = child(L"Internet Explorer_Server", view_);
    } catch (...) {
        DestroyWindow(frame_);
        throw;
    }
    SetWindowLongPtrW(page_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&owner));
}

browser_windows::~browser_windows()
{
    if (page_)
        SetWindowLongPtrW(page_, GWLP_USERDATA, 0);
    if (frame_)
        DestroyWindow(frame_);   // the children go with it
}

void browser_windows::show_tab(bool visible) { ShowWindow(tab_, visible ? SW_SHOW : SW_HIDE); }

int pump_messages()
{
    int count = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        ++count;
    }
    return count;
}

} // namespace ie_standin
