// The balloon's tooltip window: one tracking tool of a balloon-style common-controls tooltip.
#include "feedback/balloon.h"

#include "feedback/resource_strings.h"
#include "trace/trace.h"

#include <commctrl.h>
#include <windowsx.h>

namespace {

constexpr UINT_PTR tool_id = 1;
constexpr LPARAM max_tip_width = 250;   // longer texts wrap
constexpr int autohide_margin = 4;      // the box around the remembered mouse position

TTTOOLINFOW tool_of(HWND owner, const wchar_t* text = L"") noexcept
{
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_TRACK | TTF_TRANSPARENT;
    tool.hwnd = owner;
    tool.uId = tool_id;
    tool.hinst = plugin_instance();
    tool.lpszText = const_cast<wchar_t*>(text);
    return tool;
}

} // namespace

balloon_t::~balloon_t()
{
    // The tooltip normally goes with its owner window; one that outlived it goes here.
    if (tooltip_ && IsWindow(tooltip_))
        DestroyWindow(tooltip_);
}

bool balloon_t::create(HWND owner) noexcept
{
    // A tooltip whose owner window was destroyed went with it: a new owner gets a new one.
    if (tooltip_ && IsWindow(tooltip_))
        return true;
    tooltip_ = nullptr;
    shown_ = false;
    INITCOMMONCONTROLSEX classes = { sizeof(classes), ICC_TREEVIEW_CLASSES };
    InitCommonControlsEx(&classes);
    tooltip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                               plugin_instance(), nullptr);
    if (tooltip_) {
        owner_ = owner;
        TTTOOLINFOW tool = tool_of(owner);
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, max_tip_width);
    }
    return tooltip_ != nullptr;
}

void balloon_t::show(POINT point) noexcept
{
    TRACE_FUNCTION("balloon_t::show");
    if (!ClientToScreen(owner_, &point))
        point = { 0, 0 };
    TTTOOLINFOW tool = tool_of(owner_, text.c_str());
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // An empty title leaves the one on screen.
    if (!title.empty())
        SendMessageW(tooltip_, TTM_SETTITLEW, static_cast<WPARAM>(icon_kind), reinterpret_cast<LPARAM>(title.c_str()));
    SendMessageW(tooltip_, TTM_TRACKPOSITION, 0, MAKELPARAM(point.x, point.y));
    trace_printf("TrackPosition: x=%d, y=%d", static_cast<int>(point.x), static_cast<int>(point.y));
    SendMessageW(tooltip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    POINT cursor = {};
    if (!GetCursorPos(&cursor) || !ScreenToClient(owner_, &cursor))
        cursor = { 0, 0 };
    last_x_ = cursor.x;
    last_y_ = cursor.y;
    shown_ = true;
}

void balloon_t::hide() noexcept
{
    if (!shown_)
        return;
    TTTOOLINFOW tool = tool_of(owner_);
    SendMessageW(tooltip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    shown_ = false;
}

void balloon_t::autohide(LPARAM mouse_position) noexcept
{
    TRACE_FUNCTION("balloon_t::autohide");
    if (!shown_)
        return;
    const RECT box = { last_x_ - autohide_margin, last_y_ - autohide_margin, last_x_ + autohide_margin,
                       last_y_ + autohide_margin };
    const POINT mouse = { GET_X_LPARAM(mouse_position), GET_Y_LPARAM(mouse_position) };
    if (!PtInRect(&box, mouse)) {
        hide();
        last_x_ = mouse.x;
        last_y_ = mouse.y;
    }
}
