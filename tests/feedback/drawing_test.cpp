// The layered drawing on real windows: the frame pushed to the icon window, its placement at the
// page view, the drag rule and the cases that skip an update.
#include "feedback/drawing.h"
#include "feedback/icon_control.h"
#include "feedback/resources/resource_ids.h"
#include "feedback/sensor_state.h"
#include "tests/feedback/feedback_fixture.h"
#include "tests/feedback/window_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

using fbtest::browser_tree_t;
using fbtest::owner_window_t;
using fbtest::test_window_t;
using fbtest::window_rect;

// Premultiplied pixel (x, y) of frame n, computed from the resource as the plain rule says.
uint32_t expected_pixel(int frame, int x, int y)
{
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(IDB_FEEDBACK_FILMSTRIP), RT_BITMAP);
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(self, found)));
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof(header));
    const int row_from_top = frame * 66 + y;
    const uint8_t* p = data + header.biSize + (header.biHeight - 1 - row_from_top) * header.biWidth * 4 + x * 4;
    const unsigned a = p[3];
    return (a << 24) | ((p[2] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[0] * a / 255);
}

class Drawing : public fbtest::FeedbackTest {
protected:
    void SetUp() override
    {
        FeedbackTest::SetUp();
        tree_ = std::make_unique<browser_tree_t>();
        icon_ = test_window_t(L"HvTestIcon", WS_POPUP, { 0, 0, 0, 0 }, tree_->tab, WS_EX_TOOLWINDOW);
        control_.bind(icon_, owner_);
        drawing_ = std::make_unique<drawing_t>(control_);
    }
    void TearDown() override
    {
        drawing_.reset();
        icon_ = test_window_t();
        tree_.reset();
        FeedbackTest::TearDown();
    }
    void init() { ASSERT_NO_THROW(drawing_->init(tree_->tab, icon_)); }
    POINT icon_corner() const
    {
        const RECT r = window_rect(icon_);
        return { r.left, r.top };
    }
    bool composed_is_frame(int frame) const
    {
        const dib_t& composed = drawing_->composed();
        for (int y = 0; y < 66; ++y) {
            for (int x = 0; x < 66; ++x) {
                uint32_t value;
                std::memcpy(&value, composed.row(y) + 4 * x, 4);
                if (value != expected_pixel(frame, x, y)) {
                    ADD_FAILURE() << "frame " << frame << " pixel " << x << "," << y << ": " << std::hex << value
                                  << " instead of " << expected_pixel(frame, x, y);
                    return false;
                }
            }
        }
        return true;
    }

    std::unique_ptr<browser_tree_t> tree_;
    owner_window_t owner_;
    test_window_t icon_;
    iconctl_t control_;
    std::unique_ptr<drawing_t> drawing_;
};

TEST_F(Drawing, InitMakesTheIconLayeredAndOneFrameLarge)
{
    init();
    EXPECT_TRUE(GetWindowLongW(icon_, GWL_EXSTYLE) & WS_EX_LAYERED);
    const RECT r = window_rect(icon_);
    EXPECT_EQ(66, r.right - r.left);
    EXPECT_EQ(66, r.bottom - r.top);
    EXPECT_EQ(66, feedback_frame_size().cx);
    EXPECT_EQ(66, feedback_frame_size().cy);
    const RECT hit = control_.hit_rect();
    EXPECT_TRUE(hit.left == 31 && hit.top == 31 && hit.right == 62 && hit.bottom == 63);
    // The placement in use is written back at once.
    EXPECT_EQ(L"Q:0:0:33", setting(L"@lavatar_position::IEFrame"));
}

TEST_F(Drawing, InvalidStoredPlacementIsReplacedAtInit)
{
    store(L"@lavatar_position::IEFrame", L"Q:8:1:1");
    init();
    EXPECT_EQ(L"Q:0:0:33", setting(L"@lavatar_position::IEFrame"));
}

TEST_F(Drawing, FramePixelsArePushedAtTheDefaultPlacement)
{
    init();
    drawing_->update_state(sensor_idle);
    // Trained, inactive, idle.
    EXPECT_EQ(0, drawing_->last_frame());
    EXPECT_TRUE(composed_is_frame(0));
    // The icon's centre on the page view's left edge, 33 pixels below its top.
    const RECT page = tree_->page_rect();
    const POINT corner = icon_corner();
    EXPECT_EQ(page.left - 33, corner.x);
    EXPECT_EQ(page.top, corner.y);
    EXPECT_EQ(1, owner_.count(4)) << "the owner is asked once per frame whether the page is trained";
    EXPECT_TRUE(control_.has(iconctl_t::flag_trained));
}

TEST_F(Drawing, FrameFollowsTheOwnerAndTheControlFlags)
{
    init();
    struct { bool trained; bool active; bool hover; int32_t state; int frame; } cases[] = {
        { false, false, false, sensor_idle, 7 },
        { false, true, true, sensor_idle, 12 },
        { true, true, false, sensor_idle, 6 },
        { true, true, false, sensor_good_result, 4 },
        { true, false, false, 9, 1 },
        { false, false, false, sensor_processing, 12 },
    };
    for (const auto& c : cases) {
        owner_.trained = c.trained;
        control_.set(iconctl_t::flag_active, c.active);
        control_.set(iconctl_t::flag_hover, c.hover);
        drawing_->update_state(c.state);
        EXPECT_EQ(c.frame, drawing_->last_frame()) << c.state;
        EXPECT_TRUE(composed_is_frame(c.frame)) << c.state;
        EXPECT_EQ(c.trained, control_.has(iconctl_t::flag_trained));
    }
}

TEST_F(Drawing, StoredPlacementAndClampingToTheScreen)
{
    store(L"@lavatar_position::IEFrame", L"Q:3:-40:-35");
    init();
    drawing_->update_state(sensor_idle);
    const RECT page = tree_->page_rect();
    EXPECT_EQ(page.right - 40 - 33, icon_corner().x);
    EXPECT_EQ(page.bottom - 35 - 33, icon_corner().y);

    // A browser reaching past the screen's right edge: the icon stays one pixel inside.
    const int screen_right = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    SetWindowPos(tree_->frame, nullptr, screen_right - 100, 100, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    drawing_->update_state(sensor_idle);
    EXPECT_EQ(screen_right - 66 - 1, icon_corner().x);
}

TEST_F(Drawing, IconOfAnotherSizeGetsTheFrameStretched)
{
    init();
    SetWindowPos(icon_, nullptr, 0, 0, 33, 33, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    drawing_->update_state(sensor_idle);
    ASSERT_EQ(0, drawing_->last_frame());
    const dib_t& composed = drawing_->composed();
    ASSERT_EQ(33, composed.width());
    ASSERT_EQ(33, composed.height());
    auto alpha = [&](int x, int y) { return composed.row(y)[4 * x + 3]; };
    EXPECT_EQ(255, alpha(12, 12)) << "inside the tile";
    EXPECT_EQ(0, alpha(32, 0)) << "beside the tile";
    EXPECT_EQ(0, alpha(30, 30)) << "no badge on frame 0";
}

TEST_F(Drawing, DragStoresTheQuadrantOfTheIconCentre)
{
    init();
    drawing_->update_state(sensor_idle);
    const RECT page = tree_->page_rect();
    const int mx = (page.left + page.right) / 2;
    const int my = (page.top + page.bottom) / 2;
    struct { POINT centre; int mode; } cases[] = {
        { { mx + 10, my - 20 }, 1 }, { { mx - 10, my + 20 }, 2 }, { { mx + 1, my + 1 }, 3 }, { { page.left + 5, page.top + 5 }, 0 },
    };
    for (const auto& c : cases) {
        SetWindowPos(icon_, nullptr, c.centre.x - 33, c.centre.y - 33, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        drawing_->on_dragged();
        const POINT corner = { (c.mode & 1) ? page.right : page.left, (c.mode & 2) ? page.bottom : page.top };
        const std::wstring expected = L"Q:" + std::to_wstring(c.mode) + L":" + std::to_wstring(c.centre.x - corner.x)
                                    + L":" + std::to_wstring(c.centre.y - corner.y);
        EXPECT_EQ(expected, setting(L"@lavatar_position::IEFrame"));
        EXPECT_EQ(c.mode, drawing_->placement().mode);
        // The next redraw keeps the icon where it was dropped.
        drawing_->update_state(sensor_idle);
        EXPECT_EQ(c.centre.x - 33, icon_corner().x);
        EXPECT_EQ(c.centre.y - 33, icon_corner().y);
    }
}

TEST_F(Drawing, EmptyPageViewSkipsTheUpdate)
{
    init();
    drawing_->update_state(sensor_idle);
    const POINT before = icon_corner();
    SetWindowPos(tree_->page, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    owner_.trained = false;
    tracetest::clear_recorded();
    drawing_->update_state(sensor_idle);
    EXPECT_EQ(0, drawing_->last_frame()) << "nothing drawn";
    EXPECT_EQ(before.x, icon_corner().x) << "nothing moved";
    EXPECT_TRUE(traced('U', L"should be hidden att"));
    bool hidden = false;
    const POINT p = drawing_->place(drawing_->placement(), hidden);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(10, p.x);
    EXPECT_EQ(30, p.y);
    // A drag then changes nothing either.
    drawing_->on_dragged();
    EXPECT_EQ(L"Q:0:0:33", setting(L"@lavatar_position::IEFrame"));
}

TEST_F(Drawing, EmptyTargetSkipsTheUpdate)
{
    init();
    SetWindowPos(tree_->tab, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    tracecore::trace_category_mask = 0x8000000;
    drawing_->update_state(sensor_idle);
    EXPECT_EQ(-1, drawing_->last_frame());
    EXPECT_TRUE(traced('U', L"should be hidden empty win"));
    EXPECT_EQ(0, owner_.count(4));
}

TEST_F(Drawing, TopmostTargetMakesTheIconTopmost)
{
    init();
    SetWindowLongW(tree_->tab, GWL_EXSTYLE, GetWindowLongW(tree_->tab, GWL_EXSTYLE) | WS_EX_TOPMOST);
    if (!(GetWindowLongW(tree_->tab, GWL_EXSTYLE) & WS_EX_TOPMOST))
        GTEST_SKIP() << "the platform keeps no topmost style on a child window";
    drawing_->update_state(sensor_idle);
    EXPECT_TRUE(GetWindowLongW(icon_, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowLongW(tree_->tab, GWL_EXSTYLE, GetWindowLongW(tree_->tab, GWL_EXSTYLE) & ~WS_EX_TOPMOST);
    drawing_->update_state(sensor_idle);
    EXPECT_FALSE(GetWindowLongW(icon_, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(Drawing, MissingPictureThrowsAndLeavesTheWindowAlone)
{
    try {
        drawing_->init(tree_->tab, icon_, GetModuleHandleW(L"kernel32.dll"));
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("feedback image is missing", e.what());
    }
    EXPECT_TRUE(traced('E', L"filmstrip is empty"));
    EXPECT_TRUE(traced('E', L"feedback image is missing"));
    EXPECT_FALSE(GetWindowLongW(icon_, GWL_EXSTYLE) & WS_EX_LAYERED);
    drawing_->update_state(sensor_idle);   // harmless without windows
    EXPECT_EQ(-1, drawing_->last_frame());
    // The next icon's picture sets the frame size again.
    init();
    EXPECT_EQ(66, feedback_frame_size().cx);
}

}  // namespace
