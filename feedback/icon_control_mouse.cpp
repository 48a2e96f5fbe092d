// Hover, drag, clicks and double clicks on the feedback icon, and opening its menu.
#include "feedback/icon_control.h"

#include "feedback/icon_messages.h"
#include "feedback/icon_menu.h"
#include "trace/trace.h"

#include <commctrl.h>
#include <windowsx.h>

namespace {

// Coordinates that cannot be read or mapped count as the point (0, 0).
POINT cursor_on_screen() noexcept
{
    POINT cursor = {};
    if (!GetCursorPos(&cursor))
        cursor = { 0, 0 };
    return cursor;
}

POINT to_screen(HWND window, POINT point) noexcept
{
    if (!ClientToScreen(window, &point))
        point = { 0, 0 };
    return point;
}

POINT to_client(HWND window, POINT point) noexcept
{
    if (!ScreenToClient(window, &point))
        point = { 0, 0 };
    return point;
}

POINT point_of(LPARAM lparam) noexcept
{
    return { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
}

} // namespace

RECT iconctl_t::hit_rect_on_screen() const noexcept
{
    const POINT top_left = to_screen(icon_window_, { hit_rect_.left, hit_rect_.top });
    const POINT bottom_right = to_screen(icon_window_, { hit_rect_.right, hit_rect_.bottom });
    return { top_left.x, top_left.y, bottom_right.x, bottom_right.y };
}

void iconctl_t::track_leave() noexcept
{
    TRACKMOUSEEVENT tracking = { sizeof(tracking), TME_LEAVE, icon_window_, HOVER_DEFAULT };
    _TrackMouseEvent(&tracking);
}

void iconctl_t::cancel_leave_tracking() noexcept
{
    TRACKMOUSEEVENT tracking = { sizeof(tracking), TME_CANCEL | TME_LEAVE, icon_window_, HOVER_DEFAULT };
    _TrackMouseEvent(&tracking);
    set(flag_leave_tracking, false);
}

void iconctl_t::release_capture() const noexcept
{
    // Another window's capture is not ours to end.
    if (icon_window_ && GetCapture() == icon_window_)
        ReleaseCapture();
}

void iconctl_t::update_hover() noexcept
{
    const RECT badge = hit_rect_on_screen();
    const bool inside = PtInRect(&badge, cursor_on_screen()) != FALSE;
    if (inside != has(flag_hover)) {
        set(flag_hover, inside);
        redraw_request();
    }
}

void iconctl_t::on_mouse(UINT message, LPARAM lparam) noexcept
{
    const POINT point = point_of(lparam);
    switch (message) {
    case WM_MOUSEMOVE:
        if (!has(flag_leave_tracking)) {
            track_leave();
            set(flag_leave_tracking, true);
        }
        update_hover();
        if (has(flag_left_down)) {
            // The icon follows the cursor, keeping the grab point under it.
            const POINT client = to_client(icon_window_, cursor_on_screen());
            const POINT target = to_screen(icon_window_, { client.x - grab_point_.x, client.y - grab_point_.y });
            SetWindowPos(icon_window_, nullptr, target.x, target.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            dragged_request();
        }
        break;
    case WM_LBUTTONDOWN:
        SetCapture(icon_window_);
        set(flag_left_down, true);
        break;
    case WM_RBUTTONDOWN:
        SetCapture(icon_window_);
        set(flag_right_down, true);
        open_menu(point);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        release_capture();
        set(message == WM_LBUTTONUP ? flag_left_down : flag_right_down, false);
        redraw_request();
        break;
    case WM_LBUTTONDBLCLK: {
        grab_point_ = point;
        const RECT badge = hit_rect_on_screen();
        if (!PtInRect(&badge, to_screen(icon_window_, point)))
            break;
        cancel_leave_tracking();
        if (!has(flag_menu_open)) {
            PostMessageW(owner_, icm_request_message(), icon_menu::cmd_double_click, icm_command);
            set(flag_left_down, false);
            set(flag_right_down, false);
        }
        break;
    }
    case WM_MOUSELEAVE:
        release_capture();
        if (!has(flag_left_down) && !has(flag_right_down))
            redraw_request();
        // The system ends leave tracking when it sends the leave: the next move asks again.
        set(flag_leave_tracking, false);
        set(flag_left_down, false);
        set(flag_right_down, false);
        update_hover();
        break;
    default:
        break;
    }
}

void iconctl_t::open_menu(POINT point) noexcept
{
    grab_point_ = point;
    const RECT badge = hit_rect_on_screen();
    const POINT screen_point = to_screen(icon_window_, point);
    // Clicks beside the badge never open the menu.
    if (!PtInRect(&badge, screen_point))
        return;
    cancel_leave_tracking();
    if (has(flag_menu_open))
        return;
    set(flag_menu_open, true);
    const auto menu_flags = static_cast<uint32_t>(SendMessageW(owner_, icm_request_message(), 0, icm_menu_flags));
    track_menu(owner_, screen_point, icon_window_, menu_flags, extra_items_, site_name_);
    set(flag_menu_open, false);
}

void iconctl_t::open_menu_at_click(POINT point) noexcept
{
    SetCapture(icon_window_);
    open_menu(point);
    release_capture();
    redraw_request();
}
