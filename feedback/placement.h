#pragma once
// The arithmetic of the icon's placement, over rectangles in screen coordinates: the icon's
// corner from the page view's corner and the stored offset of the icon's centre, the clamping
// into the bounds and onto the monitors, and the placement that a drag leaves behind.
#include "feedback/icon_position.h"

#include <windows.h>

#include <functional>

// The corner of rect by align mode (0 upper left, 1 upper right, 2 lower left, 3 lower right);
// (0, 0) for any other mode.
POINT corner_of(const RECT& rect, int32_t mode);

// The upper-left point of an icon of that frame size whose centre lies (dx, dy) from the
// chosen corner of content.
POINT icon_point_at(const RECT& content, const placement_values_t& placement, SIZE frame);

// One clamping pass: a point on or left of (above) the bounds moves one pixel inside; an icon
// reaching the right (bottom) bound moves to one pixel before it. In that order, so an icon
// wider than the bounds ends at the right side.
POINT clamp_to_bounds(POINT point, SIZE frame, const RECT& bounds);

// What the placement asks of the monitors.
struct monitor_query_t {
    // Whether a screen point lies on a monitor.
    std::function<bool(POINT)> on_monitor;
    // The rectangle of the monitor nearest to the browser frame; false when there is none.
    std::function<bool(RECT&)> nearest_monitor;
};

// clamp_to_bounds, then, unless all four corners of the icon lie on monitors, one more pass
// against the nearest monitor (a second pass could never end on a monitor narrower than the
// icon, so there is none).
POINT keep_on_monitors(POINT point, SIZE frame, const RECT& bounds, const monitor_query_t& monitors);

// The placement after a drag: the quadrant of content in which the icon's centre lies names
// the corner, and the offsets run from that corner to the centre.
placement_values_t placement_after_drag(const RECT& content, POINT icon_upper_left, SIZE frame);
