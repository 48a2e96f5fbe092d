// The feedback icon on the tab window of the page model's browser, whose windows are built as the
// browser builds them ("IEFrame" > "Frame Tab" > "TabWindowClass" > "Shell DocObject View" >
// "Internet Explorer_Server").
#include "feedback/fficon.h"
#include "tests/feedback/feedback_fixture.h"
#include "tests/feedback/window_tree.h"
#include "tests/ie_standin/page_model.h"

#include <gtest/gtest.h>

namespace {

class IconOnThePageModel : public fbtest::FeedbackTest {};

TEST_F(IconOnThePageModel, LogonPageShowsTheIconAtItsPageWindow)
{
    auto page = ie_standin::parse_page("<form><input name=user><input type=password name=pass></form>",
                                       { L"https://bank.example/login" });
    auto tab = ie_standin::browser::create();
    tab->show(page.get());
    ie_standin::browser_windows& windows = tab->create_windows(L"Bank");
    SetWindowPos(windows.frame(), nullptr, 100, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetForegroundWindow(windows.frame());
    ASSERT_EQ(windows.frame(), GetForegroundWindow());

    fbtest::owner_window_t owner;
    fficon_t icon;
    ASSERT_TRUE(icon.createwindow(owner, windows.tab()));
    icon.set_agent_has_fingers(true);
    icon.set_show_requested(true);
    icon.show_if_target_shown(prompt_none);
    EXPECT_TRUE(IsWindowVisible(icon.window()));
    EXPECT_TRUE(icon.active());

    // The default placement: the icon's centre on the page window's left edge, 33 pixels down.
    RECT page_rect = {};
    GetClientRect(windows.page(), &page_rect);
    MapWindowPoints(windows.page(), nullptr, reinterpret_cast<POINT*>(&page_rect), 2);
    const RECT icon_rect = fbtest::window_rect(icon.window());
    EXPECT_EQ(page_rect.left - 33, icon_rect.left);
    EXPECT_EQ(page_rect.top, icon_rect.top);
    EXPECT_EQ(windows.page(), icon.drawing().placement().content);
    EXPECT_EQ(L"IEFrame", icon.drawing().placement().frame_class);

    // Another tab is selected: the browser hides this tab window, and its next position change
    // hides the icon.
    windows.show_tab(false);
    icon.targetmsg(WM_WINDOWPOSCHANGED, 0, 0);
    EXPECT_FALSE(IsWindowVisible(icon.window()));
    icon.destroy_window();
}

}  // namespace
