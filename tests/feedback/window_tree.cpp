#include "tests/feedback/window_tree.h"

#include "feedback/icon_messages.h"

namespace fbtest {

namespace {

void register_class(const wchar_t* name, WNDPROC procedure = &DefWindowProcW)
{
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &existing))
        return;
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = name;
    RegisterClassExW(&window_class);
}

}  // namespace

test_window_t::test_window_t(const wchar_t* class_name, DWORD style, const RECT& rect, HWND parent, DWORD ex_style,
                             const wchar_t* title)
{
    register_class(class_name);
    window_ = CreateWindowExW(ex_style, class_name, title, style, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

test_window_t::~test_window_t()
{
    if (window_ && IsWindow(window_))
        DestroyWindow(window_);
}

test_window_t& test_window_t::operator=(test_window_t&& other) noexcept
{
    if (this != &other) {
        if (window_ && IsWindow(window_))
            DestroyWindow(window_);
        window_ = other.window_;
        other.window_ = nullptr;
    }
    return *this;
}

browser_tree_t::browser_tree_t(const RECT& frame_rect, bool with_page_view)
{
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    frame = test_window_t(L"IEFrame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, frame_rect, nullptr, 0, L"Browser");
    RECT client = {};
    GetClientRect(frame, &client);
    tab = test_window_t(L"TabWindowClass", child, client, frame);
    const RECT view = { 0, 40, client.right, client.bottom };
    docview = test_window_t(L"Shell DocObject View", child, view, tab);
    if (with_page_view)
        page = test_window_t(L"Internet Explorer_Server", child, { 0, 0, view.right, view.bottom - view.top },
                             docview);
}

RECT browser_tree_t::page_rect() const
{
    RECT rect = {};
    GetClientRect(page, &rect);
    MapWindowPoints(page, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool browser_tree_t::bring_to_front() const
{
    SetForegroundWindow(frame);
    return GetForegroundWindow() == frame.get();
}

owner_window_t::owner_window_t()
{
    register_class(L"HvTestCommunicationWindow", &owner_window_t::procedure);
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"HvTestCommunicationWindow", L"HV_LocalAgent", WS_POPUP, 0, 0, 0, 0,
                              nullptr, nullptr, GetModuleHandleW(nullptr), this);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

owner_window_t::~owner_window_t()
{
    if (window_)
        DestroyWindow(window_);
}

int owner_window_t::count(LPARAM code) const
{
    int n = 0;
    for (const auto& request : requests)
        n += request.second == code ? 1 : 0;
    return n;
}

LRESULT CALLBACK owner_window_t::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* self = reinterpret_cast<owner_window_t*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == icm_request_message()) {
        self->requests.emplace_back(wparam, lparam);
        if (lparam == icm_is_trained)
            return self->trained ? 1 : 0;
        if (lparam == icm_menu_flags)
            return self->menu_flags;
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void pump_messages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

RECT window_rect(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

}  // namespace fbtest
