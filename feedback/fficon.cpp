// The feedback icon window: its class, window procedure and timers, and the show, hide and
// activation rules.
#include "feedback/fficon.h"

#include "feedback/gavatar.h"
#include "feedback/icon_messages.h"
#include "feedback/resource_strings.h"
#include "feedback/resources/resource_ids.h"
#include "feedback/sensor_state.h"
#include "support/com/com_error.h"
#include "support/com/com_ptr.h"
#include "support/format_text.h"
#include "support/name_tables.h"
#include "support/settings.h"
#include "support/settings_names.h"
#include "support/text.h"
#include "trace/trace.h"

#include <windowsx.h>

#include <exception>

namespace {

constexpr UINT finger_animation_ms = 2000;
constexpr UINT balloon_hiding_ms = 8000;

// Registers the icon window class once for the plug-in module; a class that another tab's
// thread registered meanwhile counts as registered.
bool register_icon_class()
{
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(plugin_instance(), FEEDBACK_ICON_CLASS, &existing))
        return true;
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof(window_class);
    window_class.style = CS_DBLCLKS;
    window_class.lpfnWndProc = &ff_wndproc;
    window_class.hInstance = plugin_instance();
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = FEEDBACK_ICON_CLASS;
    return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The trace of an exception that reached the window procedure; nothing of it may throw.
void trace_wndproc_exception(const char* text) noexcept
{
    try {
        trace_wtext(wsformat_wndproc_line(text).c_str());
    } catch (...) {
        trace_text("--1-- ff::wndproc");
    }
}

fficon_t* icon_of(HWND window)
{
    return static_cast<fficon_t*>(GetPropW(window, this_property()));
}

// Messages too frequent for the "iconproc" trace.
bool is_frequent(UINT message)
{
    switch (message) {
    case WM_NCHITTEST:
    case WM_SETCURSOR:
    case WM_NCMOUSEMOVE:
    case WM_GETICON:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_MOVE:
    case WM_GETMINMAXINFO:
        return true;
    default:
        return false;
    }
}

} // namespace

fficon_t::fficon_t() noexcept : m_drawing(m_iconctl) {}

fficon_t::~fficon_t()
{
    const HWND own = window();
    destroy_window();
    // A window that outlives the object (another thread's) must not reach it any more.
    if (own && IsWindow(own) && icon_of(own) == this)
        RemovePropW(own, this_property());
}

HWND fficon_t::window() const noexcept
{
    // A window destroyed with its tab window leaves its handle here; only a live window bound to
    // this object counts.
    return m_hwnd && IsWindow(m_hwnd) && icon_of(m_hwnd) == this ? m_hwnd : nullptr;
}

bool fficon_t::createwindow(HWND owner, HWND target) noexcept
{
    TRACE_FUNCTION("fficon::createwindow");
    try {
        if (window())
            return true;   // one icon window per object
        if (!register_icon_class()) {
            trace_lasterror("cannot regclass");
            return false;
        }
        m_owner = owner;
        halignwindow = target;
        HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, FEEDBACK_ICON_CLASS, FEEDBACK_ICON_TITLE, WS_POPUP, 0, 0, 0, 0,
                                      target, nullptr, plugin_instance(), this);
        if (!window) {
            const HRESULT error = HRESULT_FROM_WIN32(GetLastError());
            trace_werror((L"cannot create icon for " + describe_window(owner)).c_str(), error);
            return false;
        }
        m_fingeranim.bind(window, finger_animation_ms, FINGERANIM);
        m_hideballoon.bind(window, balloon_hiding_ms, HIDEBALLOON);
        m_mouseclick.bind(window, GetDoubleClickTime(), MOUSECLICKEVENT);
        m_iconctl.bind(window, owner);
        m_drawing.init(target, window);
        redraw();
        return true;
    } catch (...) {
        trace_error("exception", HRESULT_FROM_WIN32(GetLastError()));
        return false;
    }
}

void fficon_t::destroy_window() noexcept
{
    TRACE_FUNCTION("fficon::destroy_window");
    if (HWND own = window())
        DestroyWindow(own);
    // The window's timers went with it.
    m_fingeranim.forget();
    m_hideballoon.forget();
    m_mouseclick.forget();
    m_hwnd = nullptr;
}

const timer_holder_t& fficon_t::timer(fficon_timer_t id) const noexcept
{
    switch (id) {
    case FINGERANIM:
        return m_fingeranim;
    case HIDEBALLOON:
        return m_hideballoon;
    default:
        return m_mouseclick;
    }
}

LRESULT CALLBACK ff_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    try {
        if (message == WM_CREATE) {
            // Only the window's own creation binds it. Any process can send a WM_CREATE (its
            // CREATESTRUCT is copied across), and a later one would name an object of its choice.
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
            auto* icon = create ? static_cast<fficon_t*>(create->lpCreateParams) : nullptr;
            if (icon_of(window)) {
                trace_error("WM_CREATE for a bound window", 0);
                return 0;
            }
            if (!icon)
                return DefWindowProcW(window, message, wparam, lparam);
            if (!SetPropW(window, this_property(), icon))
                trace_error("cannot subclass fbv", HRESULT_FROM_WIN32(GetLastError()));
            icon->m_hwnd = window;
            return icon->ffwinproc(message, wparam, lparam);
        }
        if (message == WM_DESTROY) {
            // The binding stays: a WM_DESTROY can be posted from outside without the window going,
            // and a window that really goes takes its property with it. destroy_window forgets it.
            LRESULT result = 0;
            if (fficon_t* icon = icon_of(window)) {
                result = icon->ffwinproc(message, wparam, lparam);
            } else {
                trace_error("was not fbv", 0);
            }
            DefWindowProcW(window, message, wparam, lparam);
            return result;
        }
        if (fficon_t* icon = icon_of(window)) {
            // Held for the message: the owner (and this icon) may be released inside the menu's loop.
            const hvcom::com_ptr<IUnknown> hold(icon->m_lifetime_owner);
            return icon->ffwinproc(message, wparam, lparam);
        }
        return DefWindowProcW(window, message, wparam, lparam);
    } catch (const std::exception& e) {
        trace_wndproc_exception(e.what());
    } catch (const com_error& e) {
        trace_error("--2-- ff::wndproc", e.code());
    } catch (...) {
        trace_text("--3-- ff::wndproc");
    }
    return 0;
}

LRESULT fficon_t::ffwinproc(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
    case WM_DESTROY: {
        TRACE_FUNCTION("ffwinproc");
        return 0;
    }
    case WM_SETFOCUS:
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_TIMER:
        on_timer(wparam);
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSELEAVE:
        on_mouse(message, lparam);
        return 0;
    default:
        break;
    }
    if (message == icm_request_message()) {
        if (lparam == icm_redraw) {
            m_drawing.update_state(sensor_idle);
            return 0;
        }
        if (lparam == icm_dragged) {
            m_drawing.on_dragged(m_hwnd, m_drawing.placement());
            return 0;
        }
    }
    if (!is_frequent(message) && trace_is_on())
        trace_printf("iconproc %ls", message_name(message).c_str());
    return DefWindowProcW(m_hwnd, message, wparam, lparam);
}

void fficon_t::on_timer(UINT_PTR id)
{
    switch (id) {
    case FINGERANIM:
        m_fingeranim.kill();
        m_drawing.update_state(sensor_idle);
        break;
    case HIDEBALLOON:
        m_hideballoon.kill();
        if (m_balloon)
            m_balloon->hide();
        break;
    case MOUSECLICKEVENT:
        m_mouseclick.kill();
        if (m_iconctl.has(iconctl_t::flag_active)) {
            m_iconctl.open_menu_at_click(m_click);
            m_click = { 0, 0 };
        }
        break;
    default:
        break;
    }
}

void fficon_t::on_mouse(UINT message, LPARAM lparam)
{
    if (message == WM_MOUSEMOVE && m_balloon)
        m_balloon->autohide(lparam);
    if (m_iconctl.has(iconctl_t::flag_active)) {
        if (message == WM_LBUTTONDOWN)
            m_click = { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
        else if (message == WM_LBUTTONUP)
            m_mouseclick.start();
        else if (message == WM_LBUTTONDBLCLK)
            m_mouseclick.kill();
        m_iconctl.on_mouse(message, lparam);
        return;
    }
    // An inactive icon only brings its browser forward: the tab's top-level window, as a child
    // window cannot become the foreground window itself.
    if ((message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
        && !(GetWindowLongW(halignwindow, GWL_STYLE) & WS_DISABLED))
        SetForegroundWindow(is_target_active(halignwindow).top_level);
}

void fficon_t::show_if_target_shown(int32_t prompt)
{
    if (is_target_shown(halignwindow))
        show(prompt);
}

void fficon_t::show(int32_t prompt)
{
    if (!window())
        return;
    // In normal mode the icon is never shown to a user without enrolled fingers; in personal
    // mode a recognised page still shows it.
    if (m_fShowRequested && !m_fAgentHasFingers && (!settings_is_personalmode() || prompt == prompt_training)) {
        m_fShowRequested = false;
        return;
    }
    const bool active = is_target_active(halignwindow).active;
    if (!m_fShowRequested) {
        bactive_ = active;
        return;
    }
    show_as_active(active);
    if (!IsWindowVisible(m_hwnd))
        ShowWindow(m_hwnd, SW_SHOWNA);
    if (active && prompt == prompt_training && m_fAgentHasFingers && need_show_balloon_for_training())
        show_training_prompt();
    bactive_ = active;
}

void fficon_t::show_training_prompt()
{
    UINT title = IDS_TRAINING_TITLE;
    UINT text = IDS_TRAINING_TEXT;
    if (settings_is_personalmode()) {
        const bool sensor_active = settings_flag(settings_names::is_sensorstateactive, false);
        title = sensor_active ? IDS_TRAINING_SENSOR_TITLE : IDS_TRAINING_PERSONAL_TITLE;
        text = sensor_active ? IDS_TRAINING_SENSOR_TEXT : IDS_TRAINING_PERSONAL_TEXT;
    }
    balloons::show_by_id(m_balloon, m_hwnd, title, text);
    m_hideballoon.start();
}

bool fficon_t::need_show_balloon_for_training()
{
    const std::wstring name = std::wstring(settings_names::balloon_counter_prefix) + L"TrainingPrompt";
    int32_t counter = -1;   // stands for a missing value
    settings_query_int(name, counter);
    if (counter == -1) {
        settings_set(name, L"2");
        return true;
    }
    if (counter > 0) {
        trace_printf("counter=%d", static_cast<int>(counter));
        settings_set(name, int_to_wtext(counter - 1));
        return true;
    }
    return false;
}

void fficon_t::hide()
{
    if (m_hwnd && IsWindowVisible(m_hwnd))
        ShowWindow(m_hwnd, SW_HIDE);
    if (m_balloon)
        m_balloon->hide();
    notify_gavatar_inactive(halignwindow);
}

void fficon_t::show_as_active(bool active)
{
    TRACE_FUNCTION("fficon_t::show_as_active");
    if (trace_is_on())
        trace_printf("bactive_ = %d, halignwindow = %ls", active ? 1 : 0, describe_window(halignwindow).c_str());
    if (active)
        notify_gavatar_active(halignwindow);
    else
        notify_gavatar_inactive(halignwindow);
    m_iconctl.set(iconctl_t::flag_active, active);
    SendMessageW(m_hwnd, icm_request_message(), 0, icm_redraw);
}

void fficon_t::redraw() noexcept
{
    m_drawing.update_state(sensor_idle);
}
