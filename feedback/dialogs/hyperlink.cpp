#include "feedback/dialogs/hyperlink.h"

#include "trace/trace.h"

#include <exception>

namespace dialogs {

namespace {

constexpr wchar_t this_property_name[] = L"HvHyperLinkThis";
constexpr COLORREF link_colour = RGB(0, 0, 255);
constexpr wchar_t link_class[] = L"HvHyperLink";

// The class of created links: a plain window whose procedure the link replaces at once.
bool register_link_class(HINSTANCE instance) noexcept
{
    WNDCLASSW existing = {};
    if (GetClassInfoW(instance, link_class, &existing))
        return true;
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_HAND);
    window_class.lpszClassName = link_class;
    return RegisterClassW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

std::wstring window_text(HWND window)
{
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, &text[0], static_cast<int>(text.size()))));
    return text;
}

} // namespace

hyperlink_t::~hyperlink_t()
{
    HWND window = window_;
    const bool created = created_;
    detach();
    if (created && window && IsWindow(window))
        DestroyWindow(window);
    if (underlined_)
        DeleteObject(underlined_);
}

bool hyperlink_t::create(HWND parent, const RECT& rect, int id, const std::wstring& text) noexcept
{
    if (window_)
        return false;
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    if (!register_link_class(instance))
        return false;
    HWND window = CreateWindowExW(0, link_class, text.c_str(), window_style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (!window)
        return false;
    created_ = true;
    if (attach(window))
        return true;
    DestroyWindow(window);
    created_ = false;
    return false;
}

bool hyperlink_t::subclass(HWND control) noexcept
{
    if (window_ || !IsWindow(control))
        return false;
    // A static control tells its parent of clicks only with SS_NOTIFY; the link handles them itself.
    return attach(control);
}

bool hyperlink_t::attach(HWND window) noexcept
{
    if (!SetPropW(window, this_property_name, this))
        return false;
    window_ = window;
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&hyperlink_t::link_procedure)));
    if (!previous_) {
        RemovePropW(window, this_property_name);
        window_ = nullptr;
        return false;
    }
    InvalidateRect(window, nullptr, TRUE);
    return true;
}

void hyperlink_t::detach() noexcept
{
    if (!window_)
        return;
    if (IsWindow(window_)) {
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        RemovePropW(window_, this_property_name);
    }
    window_ = nullptr;
    previous_ = nullptr;
    created_ = false;
}

void hyperlink_t::follow() const noexcept
{
    HWND parent = GetParent(window_);
    const int id = GetDlgCtrlID(window_);
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(window_));
}

LRESULT hyperlink_t::default_procedure(UINT message, WPARAM wparam, LPARAM lparam) const noexcept
{
    return CallWindowProcW(previous_, window_, message, wparam, lparam);
}

void hyperlink_t::paint(HDC dc) const noexcept
{
    RECT client = {};
    GetClientRect(window_, &client);
    const std::wstring text = [this] {
        try {
            return window_text(window_);
        } catch (...) {
            return std::wstring();
        }
    }();
    HGDIOBJ previous_font = underlined_ ? SelectObject(dc, underlined_) : nullptr;
    SetTextColor(dc, link_colour);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    if (GetFocus() == window_)
        DrawFocusRect(dc, &client);
    if (previous_font)
        SelectObject(dc, previous_font);
}

LRESULT hyperlink_t::window_procedure(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT: {
        if (!underlined_) {
            // The parent's font (the dialog's), underlined.
            LOGFONTW font = {};
            auto parent_font = reinterpret_cast<HFONT>(SendMessageW(GetParent(window_), WM_GETFONT, 0, 0));
            if (!parent_font || !GetObjectW(parent_font, sizeof(font), &font))
                GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
            font.lfUnderline = TRUE;
            underlined_ = CreateFontIndirectW(&font);
        }
        PAINTSTRUCT ps;
        if (HDC dc = BeginPaint(window_, &ps)) {
            paint(dc);
            EndPaint(window_, &ps);
        }
        return 0;
    }
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    case WM_NCHITTEST:
        return HTCLIENT;   // a static control would let the clicks through to its parent
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
        SetFocus(window_);
        SetCapture(window_);
        return 0;
    case WM_LBUTTONUP: {
        if (GetCapture() != window_)
            return 0;
        ReleaseCapture();
        RECT client = {};
        GetClientRect(window_, &client);
        const POINT point = { static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)) };
        if (PtInRect(&client, point))
            follow();
        return 0;
    }
    case WM_KEYDOWN:
        if (wparam == VK_RETURN || wparam == VK_SPACE) {
            follow();
            return 0;
        }
        break;
    case WM_CHAR:
        if (wparam == L' ' || wparam == L'\r')
            return 0;   // followed on the key press
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(window_, nullptr, TRUE);
        break;
    default:
        break;
    }
    return default_procedure(message, wparam, lparam);
}

LRESULT CALLBACK hyperlink_t::link_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* self = static_cast<hyperlink_t*>(GetPropW(window, this_property_name));
    if (!self)
        return DefWindowProcW(window, message, wparam, lparam);
    try {
        if (message == WM_NCDESTROY) {
            const LRESULT result = self->default_procedure(message, wparam, lparam);
            self->detach();
            return result;
        }
        return self->window_procedure(message, wparam, lparam);
    } catch (const std::exception& e) {
        trace_error_texts("hyperlink:", e.what());
    } catch (...) {
        trace_error("hyperlink oo", 0);
    }
    return 0;
}

} // namespace dialogs

LRESULT CHelpHyperLink::window_procedure(UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_GETDLGCODE) {
        const auto* asked = reinterpret_cast<const MSG*>(lparam);
        if (asked && asked->message == WM_KEYDOWN && asked->wParam == VK_RETURN)
            return DLGC_WANTALLKEYS;
        return DLGC_WANTCHARS;
    }
    return hyperlink_t::window_procedure(message, wparam, lparam);
}
