#include "feedback/drawing.h"

#include "feedback/browser_windows.h"
#include "feedback/icon_control.h"
#include "feedback/placement.h"
#include "feedback/resource_strings.h"
#include "feedback/resources/resource_ids.h"
#include "feedback/sensor_state.h"
#include "support/name_tables.h"
#include "trace/trace.h"

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace {

constexpr uint32_t trace_hidden_reasons = 0x8000000;
constexpr uint32_t trace_attach_rects = 0x4000000;

// Width in the high, height in the low 32 bits: one value, so a reader never sees half of it.
std::atomic<uint64_t> s_frame_size{ 0 };

void store_frame_size(int32_t side)
{
    s_frame_size.store((static_cast<uint64_t>(static_cast<uint32_t>(side)) << 32) | static_cast<uint32_t>(side));
}

// A memory device context with one bitmap selected, both put back on destruction.
class selected_dc_t {
public:
    explicit selected_dc_t(HBITMAP bitmap) noexcept : dc_(CreateCompatibleDC(nullptr))
    {
        if (dc_)
            previous_ = SelectObject(dc_, bitmap);
    }
    ~selected_dc_t()
    {
        if (!dc_)
            return;
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    selected_dc_t(const selected_dc_t&) = delete;
    selected_dc_t& operator=(const selected_dc_t&) = delete;
    HDC get() const noexcept { return previous_ ? dc_ : nullptr; }

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

// Selects a bitmap into the drawing's memory context and puts the previous one back.
class selection_t {
public:
    selection_t(HDC dc, HBITMAP bitmap, HBITMAP& saved) noexcept : dc_(dc), saved_(saved)
    {
        saved_ = static_cast<HBITMAP>(SelectObject(dc_, bitmap));
    }
    ~selection_t()
    {
        if (saved_)
            SelectObject(dc_, saved_);
        saved_ = nullptr;
    }
    selection_t(const selection_t&) = delete;
    selection_t& operator=(const selection_t&) = delete;
    bool ok() const noexcept { return saved_ != nullptr; }

private:
    HDC dc_;
    HBITMAP& saved_;
};

bool is_topmost(HWND window)
{
    return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

bool readable_nonempty_rect(BOOL read, const RECT& rect)
{
    return read && rect.right != rect.left && rect.bottom != rect.top;
}

bool client_rect_in_screen(HWND window, RECT& rect)
{
    if (!readable_nonempty_rect(GetClientRect(window, &rect), rect))
        return false;
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return true;
}

void trace_empty_attach_rect(HWND target, HWND content)
{
    if (!trace_category_on(trace_attach_rects))
        return;
    trace_text("'`I05`'empty attach rect:");
    trace_printf("'`I05`'  target:[%ls]", describe_window(target).c_str());
    trace_printf("'`I05`'  attach:[%ls]", describe_window(content).c_str());
}

// The browser frame that bounds the icon: the tab window (with the browser-version flag) or the
// frame window at or above the page view.
HWND browser_frame_of(HWND content)
{
    HWND frame = g_fWindowFinderIsIE8 ? find_ancestor_by_class(content, L"TabWindowClass") : nullptr;
    return frame ? frame : find_ancestor_by_class(content, L"IEFrame");
}

bool monitor_rect(HMONITOR monitor, RECT& rect)
{
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (!monitor || !GetMonitorInfoW(monitor, &info))
        return false;
    rect = info.rcMonitor;
    return true;
}

// A maximised frame's monitor, else the virtual screen.
RECT placement_bounds(HWND frame)
{
    RECT bounds = {};
    if (frame && (GetWindowLongW(frame, GWL_STYLE) & WS_MAXIMIZE)
        && monitor_rect(MonitorFromWindow(frame, MONITOR_DEFAULTTONULL), bounds))
        return bounds;
    bounds.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    bounds.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    bounds.right = bounds.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    bounds.bottom = bounds.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    return bounds;
}

void premultiply(dib_t& picture)
{
    for (int32_t y = 0; y < picture.height(); ++y) {
        uint8_t* pixel = picture.row(y);
        for (int32_t x = 0; x < picture.width(); ++x, pixel += 4) {
            const unsigned alpha = pixel[3];
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = static_cast<uint8_t>(pixel[channel] * alpha / 255);
        }
    }
}

} // namespace

SIZE feedback_frame_size() noexcept
{
    const uint64_t packed = s_frame_size.load();
    return { static_cast<LONG>(packed >> 32), static_cast<LONG>(packed & 0xFFFFFFFFu) };
}

bool filmstrip_t::load(HMODULE module, UINT id)
{
    rect = { 0, 0, 0, 0 };
    if (!picture.load_resource(module, id) || picture.bytes_per_pixel() != 4)
        return false;
    rect = { 0, 0, picture.width(), picture.height() };
    premultiply(picture);
    return true;
}

int32_t filmstrip_t::frame_side() const noexcept
{
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    return width < height ? width : height;
}

drawing_t::drawing_t(iconctl_t& control) noexcept : control_(control) {}

drawing_t::~drawing_t()
{
    if (memory_dc_)
        DeleteDC(memory_dc_);
}

void drawing_t::init(HWND target, HWND icon_window, HMODULE picture_module)
{
    target_ = target;
    icon_window_ = icon_window;
    if (!filmstrip_.load(picture_module, IDB_FEEDBACK_FILMSTRIP))
        trace_error("filmstrip is empty", 0);
    const int32_t side = filmstrip_.frame_side();
    store_frame_size(side);
    if (side <= 0) {
        trace_error("feedback image is missing", 0);
        target_ = nullptr;
        icon_window_ = nullptr;
        throw std::runtime_error("feedback image is missing");
    }
    placement_.attach(target);
    placement_.save();   // a missing or invalid value is replaced by the one in use
    control_.set_hit_rect({ 31, 31, 62, 63 });
    SetWindowLongW(icon_window, GWL_EXSTYLE, GetWindowLongW(icon_window, GWL_EXSTYLE) | WS_EX_LAYERED);
    if (!memory_dc_)
        memory_dc_ = CreateCompatibleDC(nullptr);
    SetWindowPos(icon_window, is_topmost(target) ? HWND_TOPMOST : HWND_TOP, 0, 0, side, side, SWP_NOACTIVATE);
}

POINT drawing_t::place(iconposition_t& placement, bool& hidden)
{
    hidden = false;
    HWND content = find_content_window(placement);
    RECT content_rect = {};
    if (!client_rect_in_screen(content, content_rect)) {
        trace_empty_attach_rect(placement.target, content);
        hidden = true;
        return { 10, 30 };
    }
    const SIZE frame = feedback_frame_size();
    const POINT point = icon_point_at(content_rect, placement.values(), frame);
    HWND browser_frame = browser_frame_of(content);
    monitor_query_t monitors;
    monitors.on_monitor = [](POINT p) { return MonitorFromPoint(p, MONITOR_DEFAULTTONULL) != nullptr; };
    monitors.nearest_monitor = [browser_frame](RECT& rect) {
        return monitor_rect(MonitorFromWindow(browser_frame, MONITOR_DEFAULTTONEAREST), rect);
    };
    return keep_on_monitors(point, frame, placement_bounds(browser_frame), monitors);
}

void drawing_t::on_dragged(HWND icon_window, iconposition_t& placement)
{
    HWND content = find_content_window(placement);
    RECT content_rect = {};
    if (!client_rect_in_screen(content, content_rect)) {
        trace_empty_attach_rect(placement.target, content);
        return;
    }
    RECT icon_rect = {};
    GetClientRect(icon_window, &icon_rect);
    MapWindowPoints(icon_window, nullptr, reinterpret_cast<POINT*>(&icon_rect), 2);
    placement.set_values(placement_after_drag(content_rect, { icon_rect.left, icon_rect.top }, feedback_frame_size()));
    placement.save();
}

bool drawing_t::compose(int32_t frame)
{
    const int32_t side = filmstrip_.frame_side();
    if (side <= 0 || (frame + 1) * side > filmstrip_.picture.height())
        return false;
    RECT client = {};
    GetClientRect(icon_window_, &client);
    const int32_t width = client.right - client.left;
    const int32_t height = client.bottom - client.top;
    if (!composed_.create(width, height, 32))
        return false;
    if (width == side && height == side) {
        for (int32_t y = 0; y < side; ++y)
            std::memcpy(composed_.row(y), filmstrip_.picture.row(frame * side + y), static_cast<std::size_t>(side) * 4);
        return true;
    }
    selected_dc_t source(filmstrip_.picture.handle());
    selected_dc_t destination(composed_.handle());
    if (!source.get() || !destination.get())
        return false;
    SetStretchBltMode(destination.get(), COLORONCOLOR);
    return StretchBlt(destination.get(), 0, 0, width, height, source.get(), 0, frame * side, side, side, SRCCOPY)
        != FALSE;
}

void drawing_t::update_state(int32_t sensor_state) noexcept
{
    try {
        RECT rect = {};
        if (!GetWindowRect(target_, &rect) || IsRectEmpty(&rect)) {
            if (trace_category_on(trace_hidden_reasons))
                trace_text("'`I05`'should be hidden empty win");
            return;
        }
        if (!GetClientRect(target_, &rect) || IsRectEmpty(&rect)) {
            if (IsWindowVisible(icon_window_))
                trace_text("'`I05`'should be hidden empty cli");
            return;
        }
        bool hidden = false;
        POINT position = place(placement_, hidden);
        if (hidden) {
            trace_text("'`I05`'should be hidden att");
            return;
        }
        const SIZE frame_size = feedback_frame_size();
        dib_t frame;
        if (!memory_dc_ || !frame.create(frame_size.cx, frame_size.cy, 32))
            return;
        {
            selection_t selected(memory_dc_, frame.handle(), saved_bitmap_);
            if (!selected.ok())
                return;
            const bool trained = control_.owner_trained();
            uint32_t bits = 0;
            if (control_.has(iconctl_t::flag_left_down) || control_.has(iconctl_t::flag_right_down))
                bits |= frame_bit_button_down;
            if (control_.has(iconctl_t::flag_hover))
                bits |= frame_bit_hover;
            if (control_.has(iconctl_t::flag_active))
                bits |= frame_bit_active;
            const int32_t index = frame_index(trained, sensor_state, bits);
            if (!compose(index))
                return;
            last_frame_ = index;
            if (composed_.width() == frame.width() && composed_.height() == frame.height()) {
                for (int32_t y = 0; y < frame.height(); ++y)
                    std::memcpy(frame.row(y), composed_.row(y), static_cast<std::size_t>(frame.width()) * 4);
            } else {
                selected_dc_t source(composed_.handle());
                BitBlt(memory_dc_, 0, 0, frame.width(), frame.height(), source.get(), 0, 0, SRCCOPY);
            }
            POINT source_origin = { 0, 0 };
            SIZE size = frame_size;
            BLENDFUNCTION blend = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
            UpdateLayeredWindow(icon_window_, nullptr, &position, &size, memory_dc_, &source_origin, 0, &blend,
                                ULW_ALPHA);
        }
        const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
        SetWindowPos(icon_window_, GetWindow(target_, GW_HWNDPREV), 0, 0, 0, 0, keep);
        if (is_topmost(target_) != is_topmost(icon_window_))
            SetWindowPos(icon_window_, is_topmost(target_) ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0, keep);
    } catch (...) {
        TRACE_FUNCTION("drawing_t::update_state");
        trace_error("exception", HRESULT_FROM_WIN32(GetLastError()));
    }
}
