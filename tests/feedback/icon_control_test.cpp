// The icon's mouse side on a shown, active icon: hover over the badge, dragging into each
// corner of the page view, clicks and double clicks, the menu they open and the commands posted
// to the owner. Mouse messages are sent as the system would; the cursor is placed for real.
#include "feedback/fficon.h"
#include "feedback/icon_control.h"
#include "feedback/icon_messages.h"
#include "tests/feedback/feedback_fixture.h"
#include "tests/feedback/modal_driver.h"
#include "tests/feedback/window_tree.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using fbtest::browser_tree_t;
using fbtest::owner_window_t;
using fbtest::window_rect;

using requests_t = std::vector<std::pair<WPARAM, LPARAM>>;

class IconControl : public fbtest::FeedbackTest {
protected:
    void SetUp() override
    {
        FeedbackTest::SetUp();
        tree_ = std::make_unique<browser_tree_t>();
        owner_ = std::make_unique<owner_window_t>();
        owner_->menu_flags = 0x33;   // a trained page in normal mode: the resource menu as it is
        icon_ = std::make_unique<fficon_t>();
        ASSERT_TRUE(icon_->createwindow(*owner_, tree_->tab));
        ASSERT_TRUE(tree_->bring_to_front());
        icon_->set_agent_has_fingers(true);
        icon_->set_show_requested(true);
        icon_->show_if_target_shown(prompt_none);
        ASSERT_TRUE(control().has(iconctl_t::flag_active));
        fbtest::pump_messages();
        owner_->requests.clear();
    }
    void TearDown() override
    {
        ReleaseCapture();
        icon_.reset();
        owner_.reset();
        tree_.reset();
        FeedbackTest::TearDown();
    }

    iconctl_t& control() { return icon_->control(); }
    HWND window() const { return icon_->window(); }
    POINT icon_origin() const
    {
        const RECT r = window_rect(window());
        return { r.left, r.top };
    }
    // Puts the cursor at that icon-client point.
    void cursor_at(POINT client) const
    {
        const POINT origin = icon_origin();
        SetCursorPos(origin.x + client.x, origin.y + client.y);
    }
    void mouse(UINT message, POINT client, WPARAM keys = 0)
    {
        SendMessageW(window(), message, keys, MAKELPARAM(client.x, client.y));
    }
    // The cursor moves to that icon-client point.
    void move_to(POINT client)
    {
        cursor_at(client);
        mouse(WM_MOUSEMOVE, client);
    }
    // Redraws since the last call: each picture asks the owner whether the page is trained.
    int redraws()
    {
        const int count = owner_->count(icm_is_trained);
        const int since = count - redraws_seen_;
        redraws_seen_ = count;
        return since;
    }
    // What the owner was posted or sent besides the trained question.
    requests_t commands()
    {
        fbtest::pump_messages();
        requests_t result;
        for (const auto& request : owner_->requests)
            if (request.second != icm_is_trained)
                result.push_back(request);
        return result;
    }
    bool leave_tracked() const
    {
        TRACKMOUSEEVENT query = { sizeof(query), TME_QUERY, nullptr, 0 };
        _TrackMouseEvent(&query);
        return query.hwndTrack == window() && (query.dwFlags & TME_LEAVE);
    }

    const POINT on_badge_ = { 40, 45 };     // inside the hit rectangle {31, 31, 62, 63}
    const POINT beside_badge_ = { 10, 12 };

    std::unique_ptr<browser_tree_t> tree_;
    std::unique_ptr<owner_window_t> owner_;
    std::unique_ptr<fficon_t> icon_;
    fbtest::menu_driver_t driver_;
    int redraws_seen_ = 0;
};

TEST_F(IconControl, HitRectangleIsTheBadge)
{
    const RECT hit = control().hit_rect();
    EXPECT_EQ(31, hit.left);
    EXPECT_EQ(31, hit.top);
    EXPECT_EQ(62, hit.right);
    EXPECT_EQ(63, hit.bottom);
}

TEST_F(IconControl, HoverFollowsTheCursorOverTheBadgeAndRedrawsOnlyOnChange)
{
    redraws();
    move_to(on_badge_);
    EXPECT_TRUE(control().has(iconctl_t::flag_hover));
    EXPECT_TRUE(control().has(iconctl_t::flag_leave_tracking));
    EXPECT_EQ(1, redraws());
    EXPECT_EQ(5, icon_->drawing().last_frame()) << "trained page, active, hover";
    move_to({ on_badge_.x + 1, on_badge_.y });
    EXPECT_EQ(0, redraws()) << "no change, no redraw";
    // The hit rectangle's right and bottom edges lie outside it.
    struct { POINT point; bool hover; } points[] = {
        { { 61, 62 }, true }, { { 62, 40 }, false }, { { 31, 31 }, true }, { { 40, 63 }, false },
        { { 30, 40 }, false }, { beside_badge_, false }, { { 31, 62 }, true },
    };
    for (const auto& p : points) {
        move_to(p.point);
        EXPECT_EQ(p.hover, control().has(iconctl_t::flag_hover)) << p.point.x << "," << p.point.y;
    }
    move_to(beside_badge_);
    EXPECT_EQ(6, icon_->drawing().last_frame()) << "trained page, active, no hover";
    EXPECT_TRUE(commands().empty());
}

TEST_F(IconControl, FirstMoveAsksForTheLeaveAndALeaveEndsIt)
{
    move_to(on_badge_);
    EXPECT_TRUE(control().has(iconctl_t::flag_leave_tracking));
    EXPECT_TRUE(leave_tracked());
    redraws();
    // The cursor left the icon: the leave clears the hover and redraws.
    SetCursorPos(5, 5);
    mouse(WM_MOUSELEAVE, { 0, 0 });
    EXPECT_FALSE(control().has(iconctl_t::flag_leave_tracking));
    EXPECT_FALSE(control().has(iconctl_t::flag_hover));
    EXPECT_EQ(2, redraws()) << "the leave's redraw and the hover change";
    move_to(on_badge_);
    EXPECT_TRUE(control().has(iconctl_t::flag_leave_tracking));
}

TEST_F(IconControl, DragIntoEachCornerOfThePageViewStoresThatCorner)
{
    const RECT page = tree_->page_rect();
    // The grab point is where the last double click was.
    mouse(WM_LBUTTONDBLCLK, on_badge_, MK_LBUTTON);
    EXPECT_EQ(on_badge_.x, control().grab_point().x);
    EXPECT_EQ(on_badge_.y, control().grab_point().y);
    struct { const char* where; POINT cursor; int mode; } corners[] = {
        { "upper left", { page.left + 120, page.top + 100 }, 0 },
        { "upper right", { page.right - 130, page.top + 90 }, 1 },
        { "lower left", { page.left + 110, page.bottom - 70 }, 2 },
        { "lower right", { page.right - 100, page.bottom - 60 }, 3 },
    };
    for (const auto& c : corners) {
        mouse(WM_LBUTTONDOWN, on_badge_, MK_LBUTTON);
        EXPECT_EQ(window(), GetCapture()) << c.where;
        EXPECT_TRUE(control().has(iconctl_t::flag_left_down)) << c.where;
        SetCursorPos(c.cursor.x, c.cursor.y);
        mouse(WM_MOUSEMOVE, { 0, 0 }, MK_LBUTTON);
        // The icon moved so that the grab point lies under the cursor.
        const POINT origin = icon_origin();
        EXPECT_EQ(c.cursor.x - on_badge_.x, origin.x) << c.where;
        EXPECT_EQ(c.cursor.y - on_badge_.y, origin.y) << c.where;
        // The corner of the quadrant that holds the icon's centre, and the offset from it.
        const POINT centre = { origin.x + 33, origin.y + 33 };
        const POINT corner = { c.mode & 1 ? page.right : page.left, c.mode & 2 ? page.bottom : page.top };
        const std::wstring expected = L"Q:" + std::to_wstring(c.mode) + L":" + std::to_wstring(centre.x - corner.x)
                                      + L":" + std::to_wstring(centre.y - corner.y);
        EXPECT_EQ(expected, setting(L"@lavatar_position::IEFrame")) << c.where;
        mouse(WM_LBUTTONUP, on_badge_);
        EXPECT_EQ(nullptr, GetCapture()) << c.where;
        EXPECT_FALSE(control().has(iconctl_t::flag_left_down)) << c.where;
        // The release redraws the icon at the stored place: where the drag left it.
        EXPECT_EQ(origin.x, icon_origin().x) << c.where;
        EXPECT_EQ(origin.y, icon_origin().y) << c.where;
    }
    // The double click posted its command once; the drags post nothing.
    EXPECT_EQ((requests_t{ { 29011, 5 } }), commands());
}

TEST_F(IconControl, MovesWithoutTheLeftButtonDoNotDrag)
{
    const POINT before = icon_origin();
    mouse(WM_RBUTTONDOWN, beside_badge_, MK_RBUTTON);
    SetCursorPos(before.x + 200, before.y + 100);
    mouse(WM_MOUSEMOVE, beside_badge_, MK_RBUTTON);
    EXPECT_EQ(before.x, icon_origin().x);
    EXPECT_EQ(before.y, icon_origin().y);
    mouse(WM_RBUTTONUP, beside_badge_);
}

TEST_F(IconControl, SingleClickOnTheBadgeOpensTheMenuWhenTheClickTimerFires)
{
    driver_.choose = 32783;
    bool open_while_shown = false;
    driver_.while_shown = [&] { open_while_shown = control().has(iconctl_t::flag_menu_open); };
    move_to(on_badge_);
    ASSERT_TRUE(control().has(iconctl_t::flag_leave_tracking));
    mouse(WM_LBUTTONDOWN, on_badge_, MK_LBUTTON);
    mouse(WM_LBUTTONUP, on_badge_);
    ASSERT_TRUE(icon_->timer(MOUSECLICKEVENT).armed());
    EXPECT_EQ(0, driver_.times_shown) << "not before the double-click time has passed";
    redraws();
    SendMessageW(window(), WM_TIMER, MOUSECLICKEVENT, 0);
    ASSERT_FALSE(driver_.guard_fired);
    EXPECT_EQ(1, driver_.times_shown);
    EXPECT_EQ(window(), driver_.owner) << "the icon window owns the menu";
    EXPECT_TRUE(open_while_shown);
    EXPECT_FALSE(control().has(iconctl_t::flag_menu_open));
    EXPECT_FALSE(control().has(iconctl_t::flag_leave_tracking)) << "opening the menu ends leave tracking";
    EXPECT_EQ(nullptr, GetCapture()) << "the click's capture ends with the menu";
    EXPECT_GE(redraws(), 1) << "redrawn after the menu";
    // The owner was asked for the menu flags, then got the chosen command.
    EXPECT_EQ((requests_t{ { 0, 3 }, { 29007, 5 } }), commands());
    EXPECT_EQ(on_badge_.x, control().grab_point().x);
}

TEST_F(IconControl, SingleClickBesideTheBadgeOpensNoMenu)
{
    mouse(WM_LBUTTONDOWN, beside_badge_, MK_LBUTTON);
    mouse(WM_LBUTTONUP, beside_badge_);
    SendMessageW(window(), WM_TIMER, MOUSECLICKEVENT, 0);
    EXPECT_EQ(0, driver_.times_shown);
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(beside_badge_.x, control().grab_point().x) << "the grab point moves all the same";
}

TEST_F(IconControl, RightClickOnTheBadgeOpensTheMenuAtOnce)
{
    driver_.choose = 32785;
    bool right_down_while_shown = false;
    driver_.while_shown = [&] { right_down_while_shown = control().has(iconctl_t::flag_right_down); };
    mouse(WM_RBUTTONDOWN, on_badge_, MK_RBUTTON);
    ASSERT_FALSE(driver_.guard_fired);
    EXPECT_EQ(1, driver_.times_shown);
    EXPECT_TRUE(right_down_while_shown);
    EXPECT_EQ((requests_t{ { 0, 3 }, { 29001, 5 } }), commands());
    redraws();
    mouse(WM_RBUTTONUP, on_badge_);
    EXPECT_FALSE(control().has(iconctl_t::flag_right_down));
    EXPECT_EQ(1, redraws());
}

TEST_F(IconControl, RightClickBesideTheBadgeTakesTheCaptureButOpensNoMenu)
{
    mouse(WM_RBUTTONDOWN, beside_badge_, MK_RBUTTON);
    EXPECT_EQ(0, driver_.times_shown);
    EXPECT_EQ(window(), GetCapture());
    EXPECT_TRUE(control().has(iconctl_t::flag_right_down));
    mouse(WM_RBUTTONUP, beside_badge_);
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_FALSE(control().has(iconctl_t::flag_right_down));
    EXPECT_TRUE(commands().empty());
}

TEST_F(IconControl, ButtonReleaseLeavesAnotherWindowsCaptureAlone)
{
    fbtest::test_window_t other(L"HvTestOther", WS_POPUP | WS_VISIBLE, { 0, 0, 20, 20 }, nullptr);
    SetCapture(other);
    mouse(WM_RBUTTONUP, beside_badge_);
    EXPECT_EQ(other.get(), GetCapture());
    mouse(WM_MOUSELEAVE, { 0, 0 });
    EXPECT_EQ(other.get(), GetCapture());
    ReleaseCapture();
}

TEST_F(IconControl, DoubleClickOnTheBadgePostsItsCommandAndEndsTheButtons)
{
    move_to(on_badge_);
    mouse(WM_LBUTTONDOWN, on_badge_, MK_LBUTTON);
    mouse(WM_LBUTTONUP, on_badge_);
    mouse(WM_RBUTTONDOWN, beside_badge_, MK_RBUTTON);   // beside the badge: no menu
    mouse(WM_LBUTTONDBLCLK, on_badge_, MK_LBUTTON);
    EXPECT_FALSE(icon_->timer(MOUSECLICKEVENT).armed()) << "the double click runs instead of the menu";
    EXPECT_FALSE(control().has(iconctl_t::flag_right_down));
    EXPECT_FALSE(control().has(iconctl_t::flag_left_down));
    EXPECT_FALSE(control().has(iconctl_t::flag_leave_tracking));
    EXPECT_EQ((requests_t{ { 29011, 5 } }), commands());
    EXPECT_EQ(0, driver_.times_shown);
}

TEST_F(IconControl, DoubleClickBesideTheBadgeOnlyMovesTheGrabPoint)
{
    move_to(on_badge_);
    mouse(WM_LBUTTONDOWN, beside_badge_, MK_LBUTTON);
    mouse(WM_LBUTTONDBLCLK, beside_badge_, MK_LBUTTON);
    EXPECT_EQ(beside_badge_.x, control().grab_point().x);
    EXPECT_EQ(beside_badge_.y, control().grab_point().y);
    EXPECT_TRUE(control().has(iconctl_t::flag_left_down));
    EXPECT_TRUE(control().has(iconctl_t::flag_leave_tracking));
    EXPECT_TRUE(commands().empty());
    mouse(WM_LBUTTONUP, beside_badge_);
}

TEST_F(IconControl, WhileTheMenuIsOpenADoubleClickOrASecondOpeningDoNothing)
{
    driver_.choose = 0;
    driver_.while_shown = [&] {
        mouse(WM_LBUTTONDBLCLK, on_badge_, MK_LBUTTON);
        mouse(WM_RBUTTONDOWN, on_badge_, MK_RBUTTON);
        control().open_menu_at_click(on_badge_);
    };
    mouse(WM_RBUTTONDOWN, on_badge_, MK_RBUTTON);
    ASSERT_FALSE(driver_.guard_fired);
    EXPECT_EQ(1, driver_.times_shown) << "no second menu";
    // Only the first opening asked for the flags; nothing was posted.
    EXPECT_EQ((requests_t{ { 0, 3 } }), commands());
    mouse(WM_RBUTTONUP, on_badge_);
}

TEST_F(IconControl, MouseLeaveDuringADragEndsItWithoutARedraw)
{
    move_to(on_badge_);
    mouse(WM_LBUTTONDOWN, on_badge_, MK_LBUTTON);
    ASSERT_EQ(window(), GetCapture());
    redraws();
    mouse(WM_MOUSELEAVE, { 0, 0 });
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_FALSE(control().has(iconctl_t::flag_left_down));
    EXPECT_TRUE(control().has(iconctl_t::flag_hover)) << "the cursor is still on the badge";
    EXPECT_EQ(0, redraws()) << "no redraw while the hover is unchanged";
    // The leave used up the notification: the next move asks for a new one.
    EXPECT_FALSE(control().has(iconctl_t::flag_leave_tracking));
    move_to(on_badge_);
    EXPECT_TRUE(control().has(iconctl_t::flag_leave_tracking));
    // With the cursor gone from the badge the leave's hover update redraws.
    mouse(WM_LBUTTONDOWN, on_badge_, MK_LBUTTON);
    cursor_at(beside_badge_);
    redraws();
    mouse(WM_MOUSELEAVE, { 0, 0 });
    EXPECT_FALSE(control().has(iconctl_t::flag_hover));
    EXPECT_EQ(1, redraws());
}

TEST_F(IconControl, InactiveIconLeavesTheControlAlone)
{
    icon_->show_as_active(false);
    mouse(WM_RBUTTONDOWN, on_badge_, MK_RBUTTON);
    mouse(WM_LBUTTONDBLCLK, on_badge_, MK_LBUTTON);
    move_to(on_badge_);
    EXPECT_EQ(0, driver_.times_shown);
    EXPECT_FALSE(control().has(iconctl_t::flag_hover));
    EXPECT_FALSE(control().has(iconctl_t::flag_right_down));
    EXPECT_TRUE(commands().empty());
}

}  // namespace
