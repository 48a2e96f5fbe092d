#include "feedback/timer_holder.h"

void timer_holder_t::bind(HWND window, UINT period_ms, UINT id) noexcept
{
    kill();
    window_ = window;
    period_ = period_ms;
    id_ = id;
}

void timer_holder_t::start() noexcept
{
    if (armed_ || !window_ || !IsWindow(window_))
        return;
    if (SetTimer(window_, id_, period_, nullptr))
        armed_ = true;
}

void timer_holder_t::kill() noexcept
{
    if (!armed_)
        return;
    if (IsWindow(window_))
        KillTimer(window_, id_);
    armed_ = false;
}
