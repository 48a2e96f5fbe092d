// Hover, drag, clicks and the icon's context menu.
#include "feedback/icon_control.h"

// The icon answers clicks only by bringing its browser forward until mouse tracking and the
// menu are built here.
void iconctl_t::on_mouse(UINT, LPARAM) noexcept {}

void iconctl_t::open_menu_at_click(POINT) noexcept {}
