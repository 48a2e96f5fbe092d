#include "feedback/placement.h"

#include <algorithm>
#include <cstdint>

POINT corner_of(const RECT& rect, int32_t mode)
{
    switch (mode) {
    case 0:
        return { rect.left, rect.top };
    case 1:
        return { rect.right, rect.top };
    case 2:
        return { rect.left, rect.bottom };
    case 3:
        return { rect.right, rect.bottom };
    default:
        return { 0, 0 };
    }
}

namespace {

// The offsets come from a setting: a sum beyond the coordinate range stops at its end, where
// the clamping takes over, instead of wrapping to the other side.
LONG saturated(int64_t value)
{
    return static_cast<LONG>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

POINT icon_point_at(const RECT& content, const placement_values_t& placement, SIZE frame)
{
    const POINT corner = corner_of(content, placement.mode);
    return { saturated(int64_t{ corner.x } + placement.dx - frame.cx / 2),
             saturated(int64_t{ corner.y } + placement.dy - frame.cy / 2) };
}

POINT clamp_to_bounds(POINT point, SIZE frame, const RECT& bounds)
{
    if (point.x <= bounds.left)
        point.x = bounds.left + 1;
    if (point.y <= bounds.top)
        point.y = bounds.top + 1;
    if (int64_t{ point.x } + frame.cx >= bounds.right)
        point.x = bounds.right - frame.cx - 1;
    if (int64_t{ point.y } + frame.cy >= bounds.bottom)
        point.y = bounds.bottom - frame.cy - 1;
    return point;
}

POINT keep_on_monitors(POINT point, SIZE frame, const RECT& bounds, const monitor_query_t& monitors)
{
    point = clamp_to_bounds(point, frame, bounds);
    const POINT corners[] = {
        { point.x, point.y },
        { point.x + frame.cx, point.y },
        { point.x + frame.cx, point.y + frame.cy },
        { point.x, point.y + frame.cy },
    };
    bool all_on_monitors = true;
    for (const POINT& corner : corners)
        all_on_monitors = all_on_monitors && monitors.on_monitor && monitors.on_monitor(corner);
    if (all_on_monitors)
        return point;
    RECT nearest = {};
    if (!monitors.nearest_monitor || !monitors.nearest_monitor(nearest))
        return point;
    return clamp_to_bounds(point, frame, nearest);
}

placement_values_t placement_after_drag(const RECT& content, POINT icon_upper_left, SIZE frame)
{
    const int32_t cx = icon_upper_left.x + frame.cx / 2;
    const int32_t cy = icon_upper_left.y + frame.cy / 2;
    const int32_t mx = (content.left + content.right) / 2;
    const int32_t my = (content.top + content.bottom) / 2;
    placement_values_t result;
    result.mode = (cy >= my ? 2 : 0) + (cx >= mx ? 1 : 0);
    const POINT corner = corner_of(content, result.mode);
    result.dx = cx - corner.x;
    result.dy = cy - corner.y;
    return result;
}
