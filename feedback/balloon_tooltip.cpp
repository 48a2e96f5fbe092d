// The balloon's tooltip window. Until the tooltip joins, a balloon only records what it shows,
// where and whether it is up.
#include "feedback/balloon.h"

balloon_t::~balloon_t() = default;

bool balloon_t::create(HWND owner) noexcept
{
    owner_ = owner;
    return true;
}

void balloon_t::show(POINT point) noexcept
{
    last_x_ = point.x;
    last_y_ = point.y;
    shown_ = true;
}

void balloon_t::hide() noexcept
{
    shown_ = false;
}

void balloon_t::autohide(LPARAM) noexcept {}
