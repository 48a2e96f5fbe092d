// The placement arithmetic over rectangles: corners, the centre offset, clamping, monitors and
// the placement a drag leaves.
#include "feedback/placement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr SIZE frame = { 66, 66 };

bool same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

TEST(Placement, CornersByAlignMode)
{
    const RECT r = { 100, 200, 500, 600 };
    struct { int32_t mode; POINT corner; } cases[] = {
        { 0, { 100, 200 } }, { 1, { 500, 200 } }, { 2, { 100, 600 } }, { 3, { 500, 600 } },
        { 4, { 0, 0 } },     { -1, { 0, 0 } },
    };
    for (const auto& c : cases)
        EXPECT_TRUE(same(c.corner, corner_of(r, c.mode))) << c.mode;
}

TEST(Placement, OffsetIsTheIconCentreFromTheCorner)
{
    const RECT content = { 100, 200, 500, 600 };
    struct { placement_values_t placement; SIZE size; POINT point; } cases[] = {
        // The default: the centre on the left edge, 33 pixels below the top.
        { { 0, 0, 33 }, frame, { 67, 200 } },
        { { 3, -40, -35 }, frame, { 427, 532 } },
        { { 1, -20, 40 }, frame, { 447, 207 } },
        { { 2, 10, -10 }, frame, { 77, 557 } },
        { { 0, 0, 0 }, { 65, 65 }, { 68, 168 } },   // halves rounded toward zero
        { { 5, 7, 9 }, frame, { -26, -24 } },       // no corner: (0, 0)
    };
    for (const auto& c : cases) {
        const POINT p = icon_point_at(content, c.placement, c.size);
        EXPECT_TRUE(same(c.point, p)) << c.placement.mode << ":" << c.placement.dx << ":" << c.placement.dy << " gave "
                                      << p.x << "," << p.y;
    }
}

TEST(Placement, ClampingMovesOnePixelInside)
{
    const RECT screen = { 0, 0, 1024, 768 };
    struct { POINT in; RECT bounds; POINT out; } cases[] = {
        { { 0, 100 }, screen, { 1, 100 } },          // exactly the left bound
        { { 1, 1 }, screen, { 1, 1 } },
        { { -50, -5 }, screen, { 1, 1 } },
        { { 957, 701 }, screen, { 957, 701 } },      // right and bottom edges one pixel before the bounds
        { { 958, 702 }, screen, { 957, 701 } },      // reaching them
        { { 2000, 100 }, screen, { 957, 100 } },
        { { -300, 50 }, { -1280, 0, 0, 1024 }, { -300, 50 } },
        // Narrower than the icon: the right side wins, being tested last.
        { { 10, 10 }, { 0, 0, 50, 50 }, { -17, -17 } },
    };
    for (const auto& c : cases) {
        const POINT p = clamp_to_bounds(c.in, frame, c.bounds);
        EXPECT_TRUE(same(c.out, p)) << c.in.x << "," << c.in.y << " gave " << p.x << "," << p.y;
    }
}

// Monitors as rectangles; the nearest monitor is a given one.
struct fake_monitors {
    std::vector<RECT> monitors;
    bool has_nearest = true;
    RECT nearest = {};
    int point_queries = 0;
    int nearest_queries = 0;

    monitor_query_t query()
    {
        monitor_query_t q;
        q.on_monitor = [this](POINT p) {
            ++point_queries;
            for (const RECT& m : monitors)
                if (PtInRect(&m, p))
                    return true;
            return false;
        };
        q.nearest_monitor = [this](RECT& r) {
            ++nearest_queries;
            r = nearest;
            return has_nearest;
        };
        return q;
    }
};

TEST(Placement, IconOnTheMonitorsStaysWhereItIs)
{
    fake_monitors m;
    m.monitors = { { 0, 0, 1024, 768 }, { 1024, 0, 2048, 768 } };
    const RECT virtual_screen = { 0, 0, 2048, 768 };
    // Across the border of two monitors: every corner lies on one of them.
    EXPECT_TRUE(same({ 1000, 100 }, keep_on_monitors({ 1000, 100 }, frame, virtual_screen, m.query())));
    EXPECT_EQ(4, m.point_queries);
    EXPECT_EQ(0, m.nearest_queries);
}

TEST(Placement, IconOffTheMonitorsIsClampedOnceMoreToTheNearest)
{
    fake_monitors m;
    m.monitors = { { 0, 0, 1024, 768 }, { 1024, 0, 2048, 600 } };   // a lower second monitor
    m.nearest = m.monitors[1];
    const RECT virtual_screen = { 0, 0, 2048, 768 };
    EXPECT_TRUE(same({ 1500, 533 }, keep_on_monitors({ 1500, 650 }, frame, virtual_screen, m.query())));
    EXPECT_EQ(1, m.nearest_queries);

    // No nearest monitor: the first pass stands.
    m.has_nearest = false;
    EXPECT_TRUE(same({ 1500, 650 }, keep_on_monitors({ 1500, 650 }, frame, virtual_screen, m.query())));

    // A monitor narrower than the icon would never hold it: one more pass, and it ends.
    fake_monitors tiny;
    tiny.monitors = { { 0, 0, 40, 40 } };
    tiny.nearest = tiny.monitors[0];
    EXPECT_TRUE(same({ -27, -27 }, keep_on_monitors({ 5, 5 }, frame, { 0, 0, 40, 40 }, tiny.query())));
    EXPECT_EQ(1, tiny.nearest_queries);
}

TEST(Placement, StoredOffsetsAtTheEndsOfTheirRangeStillEndOnTheScreen)
{
    // Offsets come from a setting that anyone may edit: no sum may wrap around.
    const RECT content = { 100, 200, 500, 600 };
    const RECT screen = { 0, 0, 1024, 768 };
    fake_monitors m;
    m.monitors = { screen };
    m.nearest = screen;
    const int32_t big = INT32_MAX - 100 + 33 - 10;   // the corner lands 10 pixels before the largest x
    struct { placement_values_t placement; POINT point; } cases[] = {
        { { 0, big, big }, { 957, 701 } },
        { { 3, INT32_MAX, INT32_MAX }, { 957, 701 } },
        { { 0, INT32_MIN, INT32_MIN }, { 1, 1 } },
        { { 3, INT32_MIN, INT32_MAX }, { 1, 701 } },
    };
    for (const auto& c : cases) {
        const POINT p = keep_on_monitors(icon_point_at(content, c.placement, frame), frame, screen, m.query());
        EXPECT_TRUE(same(c.point, p)) << c.placement.mode << ":" << c.placement.dx << ":" << c.placement.dy
                                      << " gave " << p.x << "," << p.y;
    }
}

TEST(Placement, DragTakesTheQuadrantOfTheIconCentre)
{
    const RECT content = { 100, 200, 500, 600 };   // middle (300, 400)
    struct { POINT icon; placement_values_t expected; } cases[] = {
        { { 67, 200 }, { 0, 0, 33 } },          // the default placement comes back
        { { 400, 250 }, { 1, -67, 83 } },       // right of the middle, above it: from the upper-right corner
        { { 120, 500 }, { 2, 53, -67 } },
        { { 267, 367 }, { 3, -200, -200 } },    // the centre exactly on the middle counts as right and below
        { { 266, 366 }, { 0, 199, 199 } },
        { { 600, 700 }, { 3, 133, 133 } },      // outside the page view
    };
    for (const auto& c : cases) {
        const placement_values_t v = placement_after_drag(content, c.icon, frame);
        EXPECT_TRUE(c.expected == v) << c.icon.x << "," << c.icon.y << " gave " << v.mode << ":" << v.dx << ":" << v.dy;
        // Placing with the result puts the icon back where it was dropped.
        EXPECT_TRUE(same(c.icon, icon_point_at(content, v, frame))) << c.icon.x << "," << c.icon.y;
    }
    // The middle is rounded toward zero: for left -501 and right -100 it is -300, not -301.
    const RECT negative = { -501, -300, -100, -1 };
    EXPECT_EQ(0, placement_after_drag(negative, { -301 - 33, -300 }, frame).mode);
    EXPECT_EQ(1, placement_after_drag(negative, { -300 - 33, -300 }, frame).mode);
}

}  // namespace
