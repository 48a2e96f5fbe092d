#include "feedback/icon_control.h"

#include "feedback/icon_messages.h"

void iconctl_t::bind(HWND icon_window, HWND owner) noexcept
{
    icon_window_ = icon_window;
    owner_ = owner;
}

void iconctl_t::set(flag_t flag, bool on) noexcept
{
    flags_ = static_cast<uint8_t>(on ? (flags_ | flag) : (flags_ & ~flag));
}

bool iconctl_t::owner_trained() noexcept
{
    const bool trained = SendMessageW(owner_, icm_request_message(), 0, icm_is_trained) != 0;
    set(flag_trained, trained);
    return trained;
}

void iconctl_t::redraw_request() const noexcept
{
    SendMessageW(icon_window_, icm_request_message(), 0, icm_redraw);
}

void iconctl_t::dragged_request() const noexcept
{
    SendMessageW(icon_window_, icm_request_message(), 0, icm_dragged);
}
