// The feedback icon's answers to its tab window's messages and to the agent's finger activity.
#include "feedback/fficon.h"

#include "feedback/icon_messages.h"
#include "feedback/resources/resource_ids.h"
#include "feedback/sensor_state.h"
#include "support/format_trace.h"
#include "support/name_tables.h"
#include "support/settings.h"
#include "support/settings_names.h"
#include "trace/trace.h"

namespace {

constexpr uint32_t trace_window_messages = 0x20;
constexpr uint32_t trace_finger_activity = 0x40;
constexpr LONG_PTR mdi_child_type = 7;

bool has_style(HWND window, LONG style)
{
    return (GetWindowLongW(window, GWL_STYLE) & style) != 0;
}

// The scan-quality hint of a bad-quality scan; 0 for qualities that get none.
UINT scan_quality_text(int32_t quality)
{
    switch (quality) {
    case 0:
    case 1:
        return 0;
    case 2:
        return IDS_SCAN_QUALITY_2;
    case 3:
        return IDS_SCAN_QUALITY_3;
    case 4:
        return IDS_SCAN_QUALITY_4;
    default:
        return IDS_SCAN_QUALITY_5;
    }
}

} // namespace

bool is_target_shown(HWND window)
{
    if (!window || !IsWindow(window) || !has_style(window, WS_VISIBLE) || has_style(window, WS_MINIMIZE))
        return false;
    RECT rect = {};
    if (!GetWindowRect(window, &rect))
        return false;
    if (rect.right < 0 && rect.bottom < 0)
        return false;   // parked off screen
    return rect.right != rect.left && rect.bottom != rect.top;
}

target_activity_t is_target_active(HWND target)
{
    target_activity_t result;
    HWND top = target;
    while (top && has_style(top, WS_CHILD)) {
        HWND parent = GetParent(top);
        if (!parent)
            break;
        top = parent;
    }
    result.top_level = top;
    result.active = top && top == GetForegroundWindow() && has_style(target, WS_VISIBLE)
                 && !has_style(target, WS_MINIMIZE);
    HWND parent = GetParent(target);
    if (result.active && parent
        && reinterpret_cast<LONG_PTR>(GetPropW(target, mdi_type_property())) == mdi_child_type)
        result.active = GetWindow(parent, GW_CHILD) == target;   // the topmost MDI child
    return result;
}

void fficon_t::targetmsg(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_ACTIVATE: {
        const WORD state = LOWORD(wparam);
        const bool active = state == WA_ACTIVE || state == WA_CLICKACTIVE;
        const bool minimised = HIWORD(wparam) != 0;
        TRACE_FUNCTION("targetmsg::WM_ACTIVATE");
        if (trace_category_on(trace_window_messages))
            trace_printf("state %ls", describe_wa_state(static_cast<uint32_t>(wparam)).c_str());
        if (minimised) {
            hide();
        } else if (active) {
            show(prompt_none);
        } else if (reinterpret_cast<HWND>(lparam) != halignwindow) {
            show_as_active(false);
            bactive_ = false;
        }
        return;
    }
    case WM_SHOWWINDOW: {
        TRACE_FUNCTION("targetmsg::WM_SHOWWINDOW");
        trace_text(wparam ? "SHOW" : "HIDE");
        return;
    }
    case WM_WINDOWPOSCHANGED: {
        // The forwarded message carries no WINDOWPOS (lParam 0), so there are no flags to trace.
        TRACE_FUNCTION("targetmsg::WM_WINDOWPOSCHANGED");
        if (is_target_shown(halignwindow))
            redraw();
        else
            hide();
        return;
    }
    case WM_SETCURSOR:
    case WM_NCHITTEST:
        return;
    default:
        break;
    }
    if (message == action_request_message()) {
        if (lparam == action_finger_activity)
            on_finger_activity(wparam);
        return;
    }
    if (trace_is_on())
        trace_printf("targetmsg %ls", message_name(message).c_str());
}

void fficon_t::on_finger_activity(WPARAM wparam)
{
    const int32_t state = static_cast<int32_t>((wparam >> 8) & 0xFF);
    const int32_t quality = static_cast<int32_t>(wparam & 0xFF);
    TRACE_FUNCTION("ffwindowproc");
    if (trace_category_on(trace_finger_activity))
        trace_finger_animation(sensorstate_name(state), quality);
    m_drawing.update_state(state);
    if (state == sensor_bad_quality) {
        const UINT text = scan_quality_text(quality);
        if (text && settings_flag(settings_names::show_complex_feedback, false)) {
            balloons::show_by_id(m_balloon, m_hwnd, text);
            m_hideballoon.start();
        }
    } else if (m_balloon) {
        m_balloon->hide();
    }
    m_fingeranim.start();
}
