#include "feedback/dialogs/dialog_window.h"

#include "trace/trace.h"

namespace dialogs {

namespace {

// Messages whose result a dialog procedure returns itself instead of through DWLP_MSGRESULT.
bool returns_result_directly(UINT message) noexcept
{
    switch (message) {
    case WM_INITDIALOG:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return true;
    default:
        return false;
    }
}

HICON load_icon(HMODULE module, UINT id, int width_metric, int height_metric) noexcept
{
    // No resource module means the host executable, as for strings and templates (LoadImageW
    // would take a null module for the system's own images).
    if (!module)
        module = GetModuleHandleW(nullptr);
    return static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, GetSystemMetrics(width_metric),
                                         GetSystemMetrics(height_metric), LR_DEFAULTCOLOR));
}

} // namespace

dialog_window_t::~dialog_window_t()
{
    // The modal run destroyed the window before it returned; the icons were the window's.
    if (big_icon_)
        DestroyIcon(big_icon_);
    if (small_icon_)
        DestroyIcon(small_icon_);
}

INT_PTR dialog_window_t::run_modal(HMODULE module, UINT template_id, HWND owner) noexcept
{
    const INT_PTR result = DialogBoxParamW(module, MAKEINTRESOURCEW(template_id), owner, &dialog_procedure,
                                           reinterpret_cast<LPARAM>(this));
    if (result == -1)
        trace_lasterror("DialogBoxParam");
    window_ = nullptr;
    return result;
}

void dialog_window_t::end_dialog(INT_PTR result) noexcept
{
    EndDialog(window_, result);
}

void dialog_window_t::center_window() noexcept
{
    RECT dialog = {};
    if (!GetWindowRect(window_, &dialog))
        return;
    HWND owner = GetWindow(window_, GW_OWNER);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(owner ? owner : window_, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT around = monitor.rcWork;
    if (owner && IsWindowVisible(owner) && !IsIconic(owner))
        GetWindowRect(owner, &around);
    const LONG width = dialog.right - dialog.left;
    const LONG height = dialog.bottom - dialog.top;
    LONG left = around.left + (around.right - around.left - width) / 2;
    LONG top = around.top + (around.bottom - around.top - height) / 2;
    // Keep the whole dialog on the work area when it fits there.
    const RECT& work = monitor.rcWork;
    if (left + width > work.right)
        left = work.right - width;
    if (left < work.left)
        left = work.left;
    if (top + height > work.bottom)
        top = work.bottom - height;
    if (top < work.top)
        top = work.top;
    SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void dialog_window_t::set_icons(HMODULE module, UINT id) noexcept
{
    if (!big_icon_)
        big_icon_ = load_icon(module, id, SM_CXICON, SM_CYICON);
    if (!small_icon_)
        small_icon_ = load_icon(module, id, SM_CXSMICON, SM_CYSMICON);
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon_));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_));
}

INT_PTR CALLBACK dialog_window_t::dialog_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    try {
        // Any process can send or post a dialog WM_INITDIALOG with an lParam of its choice: only
        // the first one binds the object.
        auto* self = reinterpret_cast<dialog_window_t*>(GetWindowLongPtrW(window, DWLP_USER));
        if (message == WM_INITDIALOG) {
            if (self || !lparam) {
                trace_error("WM_INITDIALOG for a bound dialog", 0);
                return FALSE;
            }
            self = reinterpret_cast<dialog_window_t*>(lparam);
            SetWindowLongPtrW(window, DWLP_USER, lparam);
            self->window_ = window;
        }
        if (!self)
            return FALSE;
        LRESULT result = 0;
        const bool handled = self->process_window_message(window, message, wparam, lparam, result);
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(window, DWLP_USER, 0);
            self->window_ = nullptr;
        }
        if (!handled)
            return FALSE;
        if (returns_result_directly(message))
            return static_cast<INT_PTR>(result);
        SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
        return TRUE;
    } catch (...) {
        // The dialogs catch in their own message maps; this is the last guard of the boundary.
        trace_error("dialog procedure oo", static_cast<int32_t>(message));
        return FALSE;
    }
}

} // namespace dialogs
