// The feedback icon window on a real window tree: creation, the show, hide and activation
// rules, the tab window's messages, finger activity, timers and the training prompt.
#include "feedback/fficon.h"
#include "feedback/icon_messages.h"
#include "feedback/resource_strings.h"
#include "feedback/resources/resource_ids.h"
#include "feedback/sensor_state.h"
#include "support/name_tables.h"
#include "tests/feedback/feedback_fixture.h"
#include "tests/feedback/window_tree.h"
#include "trace/trace_category.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using fbtest::browser_tree_t;
using fbtest::owner_window_t;
using fbtest::test_window_t;
using fbtest::window_rect;

const wchar_t counter_name[] = L"@balloon_counter::TrainingPrompt";

class Icon : public fbtest::FeedbackTest {
protected:
    void SetUp() override
    {
        FeedbackTest::SetUp();
        tree_ = std::make_unique<browser_tree_t>();
        owner_ = std::make_unique<owner_window_t>();
        icon_ = std::make_unique<fficon_t>();
        ASSERT_TRUE(icon_->createwindow(*owner_, tree_->tab));
        ASSERT_TRUE(tree_->bring_to_front());
    }
    void TearDown() override
    {
        icon_.reset();
        owner_.reset();
        tree_.reset();
        FeedbackTest::TearDown();
    }

    // What the communication window does after a decision to show.
    void request_show(bool fingers, int32_t prompt = prompt_none)
    {
        icon_->set_agent_has_fingers(fingers);
        icon_->set_show_requested(true);
        icon_->show_if_target_shown(prompt);
    }
    bool visible() const { return IsWindowVisible(icon_->window()) != FALSE; }
    bool active_flag() const { return icon_->control().has(iconctl_t::flag_active); }
    int frame() const { return icon_->drawing().last_frame(); }
    bool balloon_shown() const { return icon_->balloon() && icon_->balloon()->shown(); }
    void finger(int state, int quality) { icon_->targetmsg(action_request_message(), (state << 8) | quality, 5); }
    LRESULT send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0)
    {
        return SendMessageW(icon_->window(), message, wparam, lparam);
    }
    void activate(WORD state, WORD minimised, HWND other = nullptr)
    {
        icon_->targetmsg(WM_ACTIVATE, MAKEWPARAM(state, minimised), reinterpret_cast<LPARAM>(other));
    }

    std::unique_ptr<browser_tree_t> tree_;
    std::unique_ptr<owner_window_t> owner_;
    std::unique_ptr<fficon_t> icon_;
};

TEST_F(Icon, WindowIsAHiddenLayeredToolWindowOverTheTab)
{
    HWND window = icon_->window();
    ASSERT_TRUE(IsWindow(window));
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    EXPECT_STREQ(L"HV_LocalAvatarClass", name);
    GetWindowTextW(window, name, 64);
    EXPECT_STREQ(L"HV_LocalAvatar", name);
    EXPECT_FALSE(visible());
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const LONG ex_style = GetWindowLongW(window, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_TRUE(ex_style & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(ex_style & WS_EX_LAYERED);
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof(window_class);
    ASSERT_TRUE(GetClassInfoExW(plugin_instance(), L"HV_LocalAvatarClass", &window_class));
    EXPECT_TRUE(window_class.style & CS_DBLCLKS);
    EXPECT_EQ(icon_.get(), GetPropW(window, L"HVRAL_This"));
    EXPECT_EQ(tree_->frame.get(), GetWindow(window, GW_OWNER)) << "a popup over the tab belongs to its frame";
    EXPECT_EQ(owner_->get(), icon_->owner());
    EXPECT_EQ(tree_->tab.get(), icon_->target());
    const RECT r = window_rect(window);
    EXPECT_EQ(66, r.right - r.left);
    // The picture was drawn once at its place: trained page, inactive icon.
    EXPECT_EQ(0, frame());

    struct { fficon_timer_t id; UINT period; } timers[] = {
        { FINGERANIM, 2000 }, { HIDEBALLOON, 8000 }, { MOUSECLICKEVENT, GetDoubleClickTime() } };
    for (const auto& t : timers) {
        EXPECT_EQ(static_cast<UINT>(t.id), icon_->timer(t.id).id());
        EXPECT_EQ(t.period, icon_->timer(t.id).period());
        EXPECT_FALSE(icon_->timer(t.id).armed());
    }
}

TEST_F(Icon, NeverTakesActivationOrFocus)
{
    EXPECT_EQ(MA_NOACTIVATE, send(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(tree_->frame.get()),
                                  MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)));
    EXPECT_EQ(0, send(WM_SETFOCUS));
    request_show(true);
    ASSERT_TRUE(visible());
    EXPECT_EQ(tree_->frame.get(), GetForegroundWindow()) << "showing the icon leaves the browser active";
}

TEST_F(Icon, DestroyedWindowLeavesNoHandle)
{
    HWND window = icon_->window();
    icon_->destroy_window();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, icon_->window());
    // Without a window the operations do nothing harmful.
    request_show(true);
    icon_->hide();
    icon_->redraw();
    finger(sensor_processing, 0);
    EXPECT_EQ(nullptr, icon_->window());
    // A new window for the same object.
    ASSERT_TRUE(icon_->createwindow(*owner_, tree_->tab));
    EXPECT_TRUE(IsWindow(icon_->window()));
}

TEST_F(Icon, WindowDestroyedWithItsBrowserIsForgotten)
{
    tree_.reset();   // the frame takes the icon popup with it
    EXPECT_EQ(nullptr, icon_->window());
    icon_->hide();
    icon_.reset();
}

// Any process on the desktop can send the icon window a WM_CREATE (its CREATESTRUCT is copied
// across) or post it a WM_DESTROY; neither may unbind the window from its object.
TEST_F(Icon, ForgedCreateAndDestroyLeaveTheWindowBoundToItsIcon)
{
    HWND window = icon_->window();
    fficon_t other;
    CREATESTRUCTW forged = {};
    forged.lpCreateParams = &other;
    send(WM_CREATE, 0, reinterpret_cast<LPARAM>(&forged));
    EXPECT_EQ(icon_.get(), GetPropW(window, L"HVRAL_This"));
    EXPECT_EQ(nullptr, other.window());

    PostMessageW(window, WM_DESTROY, 0, 0);
    MSG message;
    while (PeekMessageW(&message, window, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    EXPECT_EQ(window, icon_->window());
    EXPECT_EQ(icon_.get(), GetPropW(window, L"HVRAL_This"));
    // The icon still runs its window: shown, animated and hidden again.
    request_show(true);
    EXPECT_TRUE(visible());
    finger(sensor_processing, 0);
    EXPECT_TRUE(icon_->timer(FINGERANIM).armed());
    EXPECT_EQ(5, frame());
    // Its own teardown takes the window away.
    icon_->destroy_window();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(icon_->timer(FINGERANIM).armed());
}

TEST_F(Icon, ShowRequestOnTheActiveTabShowsTheActivePicture)
{
    request_show(true);
    EXPECT_TRUE(visible());
    EXPECT_TRUE(icon_->active());
    EXPECT_TRUE(active_flag());
    EXPECT_EQ(6, frame()) << "idle, active, trained, mouse elsewhere";
    EXPECT_TRUE(icon_->show_requested());
    EXPECT_FALSE(balloon_shown()) << "no training prompt asked for";
    EXPECT_EQ(L"<none>", setting(counter_name));
}

TEST_F(Icon, ShowOnAnInactiveTabShowsTheGreyPicture)
{
    test_window_t other(L"HvTestOther", WS_OVERLAPPEDWINDOW | WS_VISIBLE, { 0, 0, 200, 200 }, nullptr);
    SetForegroundWindow(other);
    ASSERT_EQ(other.get(), GetForegroundWindow());
    request_show(true, prompt_training);
    EXPECT_TRUE(visible());
    EXPECT_FALSE(icon_->active());
    EXPECT_FALSE(active_flag());
    EXPECT_EQ(0, frame());
    EXPECT_FALSE(balloon_shown()) << "the training prompt is for the active tab only";
    EXPECT_EQ(L"<none>", setting(counter_name));
}

TEST_F(Icon, NoEnrolledFingersRefusesTheShowAndClearsTheRequest)
{
    request_show(false);
    EXPECT_FALSE(visible());
    EXPECT_FALSE(icon_->show_requested());
    // So a later activation of the tab does not show it either.
    activate(WA_ACTIVE, 0);
    EXPECT_FALSE(visible());
}

TEST_F(Icon, WithoutAShowRequestOnlyTheActiveStateIsKept)
{
    icon_->set_agent_has_fingers(true);
    icon_->show(prompt_none);
    EXPECT_FALSE(visible());
    EXPECT_TRUE(icon_->active());
    EXPECT_FALSE(active_flag());
}

TEST_F(Icon, HiddenOrMinimisedTargetIsNotShown)
{
    ShowWindow(tree_->tab, SW_HIDE);
    request_show(true);
    EXPECT_FALSE(visible());
    EXPECT_TRUE(icon_->show_requested()) << "nothing ran";
}

TEST_F(Icon, HideHidesIconAndBalloonButKeepsTheRequest)
{
    request_show(true, prompt_training);
    ASSERT_TRUE(balloon_shown());
    icon_->hide();
    EXPECT_FALSE(visible());
    EXPECT_FALSE(balloon_shown());
    EXPECT_TRUE(icon_->show_requested());
    EXPECT_TRUE(icon_->active());
}

TEST_F(Icon, TrainingPromptIsShownThreeTimes)
{
    struct { const wchar_t* stored; bool balloon; const wchar_t* after; } steps[] = {
        { nullptr, true, L"2" }, { L"2", true, L"1" }, { L"1", true, L"0" }, { L"0", false, L"0" },
        { L"-5", false, L"-5" }, { L"7", true, L"6" }, { L"-1", true, L"2" }, { L"abc", false, L"abc" },
    };
    for (const auto& s : steps) {
        store(counter_name, s.stored);
        icon_->hide();
        if (icon_->balloon())
            send(WM_TIMER, HIDEBALLOON);
        request_show(true, prompt_training);
        EXPECT_EQ(s.balloon, balloon_shown()) << (s.stored ? std::string(s.stored, s.stored + wcslen(s.stored)) : "none");
        EXPECT_EQ(s.after, setting(counter_name));
        EXPECT_EQ(s.balloon, icon_->timer(HIDEBALLOON).armed());
    }
    ASSERT_NE(nullptr, icon_->balloon());
    EXPECT_EQ(load_resource_string(IDS_TRAINING_TITLE), icon_->balloon()->title);
    EXPECT_EQ(load_resource_string(IDS_TRAINING_TEXT), icon_->balloon()->text);
    EXPECT_EQ(icon_->window(), icon_->balloon()->owner());
    EXPECT_TRUE(traced('U', L"counter=7"));
}

TEST_F(Icon, TrainingPromptNeedsFingersAndThePrompt)
{
    request_show(true, prompt_none);
    EXPECT_FALSE(balloon_shown());
    icon_->set_show_requested(true);
    icon_->show(prompt_training);
    EXPECT_TRUE(balloon_shown());
    // The balloon-hiding timer hides it.
    send(WM_TIMER, HIDEBALLOON);
    EXPECT_FALSE(balloon_shown());
    EXPECT_FALSE(icon_->timer(HIDEBALLOON).armed());
}

TEST_F(Icon, ActivationMessagesOfTheTab)
{
    test_window_t other(L"HvTestOther", WS_OVERLAPPEDWINDOW | WS_VISIBLE, { 0, 0, 200, 200 }, nullptr);
    ASSERT_TRUE(tree_->bring_to_front());
    request_show(true);
    ASSERT_TRUE(icon_->active());

    // Inactive, and the other window is the tab itself: nothing changes.
    activate(WA_INACTIVE, 0, tree_->tab);
    EXPECT_TRUE(icon_->active());
    EXPECT_TRUE(active_flag());

    // Inactive for another window: shown inactive.
    activate(WA_INACTIVE, 0, other);
    EXPECT_FALSE(icon_->active());
    EXPECT_FALSE(active_flag());
    EXPECT_TRUE(visible());
    EXPECT_EQ(0, frame());

    // Active again.
    activate(WA_CLICKACTIVE, 0, other);
    EXPECT_TRUE(icon_->active());
    EXPECT_EQ(6, frame());

    // Minimised, active or not: hidden.
    activate(WA_ACTIVE, 1);
    EXPECT_FALSE(visible());
    activate(WA_ACTIVE, 0);
    EXPECT_TRUE(visible());
    activate(WA_INACTIVE, 1, other);
    EXPECT_FALSE(visible());
}

TEST_F(Icon, PositionChangesOfTheTabMoveOrHideTheIcon)
{
    request_show(true);
    const RECT before = window_rect(icon_->window());
    SetWindowPos(tree_->frame, nullptr, 150, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    icon_->targetmsg(WM_WINDOWPOSCHANGED, 0, 0);
    const RECT after = window_rect(icon_->window());
    EXPECT_EQ(before.left + 50, after.left);
    EXPECT_EQ(before.top + 20, after.top);
    EXPECT_TRUE(visible());

    // Moved wholly to negative coordinates: not shown, so hidden.
    SetWindowPos(tree_->frame, nullptr, -2000, -2000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    icon_->targetmsg(WM_WINDOWPOSCHANGED, 0, 0);
    EXPECT_FALSE(visible());
}

TEST_F(Icon, ShowWindowMessageIsOnlyTraced)
{
    request_show(true);
    tracetest::clear_recorded();
    icon_->targetmsg(WM_SHOWWINDOW, FALSE, 0);
    EXPECT_TRUE(traced('U', L"HIDE"));
    EXPECT_TRUE(visible());
    icon_->targetmsg(WM_SHOWWINDOW, TRUE, 0);
    EXPECT_TRUE(traced('U', L"SHOW"));
}

TEST_F(Icon, TabMessagesAreTracedByName)
{
    test_window_t other(L"HvTestOther", WS_OVERLAPPEDWINDOW | WS_VISIBLE, { 0, 0, 200, 200 }, nullptr);
    request_show(true);
    tracetest::clear_recorded();
    activate(WA_CLICKACTIVE, 1);
    EXPECT_FALSE(traced('U', L"WA_CLICKACTIVE"));   // activation states only with category 0x20
    tracecore::trace_category_mask = 0x20;
    activate(WA_CLICKACTIVE, 1);
    activate(WA_INACTIVE, 0, other);
    tracecore::trace_category_mask = 0;
    EXPECT_TRUE(traced('U', L"WA_CLICKACTIVE|MINIMIZED[1]"));
    EXPECT_TRUE(traced('U', L"WA_INACTIVE|NON-MINIMIZED"));
    EXPECT_TRUE(traced('U', L"halignwindow = " + describe_window(tree_->tab)));
    icon_->targetmsg(WM_MOVE, 0, 0);
    EXPECT_TRUE(traced('U', L"targetmsg WM_MOVE"));
}

TEST_F(Icon, FingerActivityAnimatesUntilTheTimerFires)
{
    request_show(true);
    finger(sensor_processing, 0);
    EXPECT_EQ(5, frame());
    EXPECT_TRUE(icon_->timer(FINGERANIM).armed());
    finger(sensor_good_result, 0);
    EXPECT_EQ(4, frame());
    owner_->trained = false;
    finger(sensor_bad_result, 0);
    EXPECT_EQ(10, frame());
    // The animation timer expires: the idle picture again.
    send(WM_TIMER, FINGERANIM);
    EXPECT_EQ(13, frame());
    EXPECT_FALSE(icon_->timer(FINGERANIM).armed());
    // Other action kinds are not for the icon.
    icon_->targetmsg(action_request_message(), sensor_processing << 8, 3);
    EXPECT_EQ(13, frame());
    EXPECT_FALSE(icon_->timer(FINGERANIM).armed());
}

TEST_F(Icon, FurtherActivityDoesNotRestartTheAnimationTimer)
{
    finger(sensor_processing, 0);
    ASSERT_TRUE(icon_->timer(FINGERANIM).armed());
    // Take the platform's timer away behind the holder's back: a second activity message that
    // restarted it would set it again.
    ASSERT_TRUE(KillTimer(icon_->window(), FINGERANIM));
    finger(sensor_processing, 0);
    EXPECT_FALSE(KillTimer(icon_->window(), FINGERANIM)) << "the first due time stands";
}

TEST_F(Icon, BadScanQualityShowsItsHintWithComplexFeedback)
{
    request_show(true);
    store(L"show_complex_feedback", L"1");
    struct { int quality; UINT text; } cases[] = {
        { 2, IDS_SCAN_QUALITY_2 }, { 3, IDS_SCAN_QUALITY_3 }, { 4, IDS_SCAN_QUALITY_4 },
        { 5, IDS_SCAN_QUALITY_5 }, { 200, IDS_SCAN_QUALITY_5 },
    };
    for (const auto& c : cases) {
        send(WM_TIMER, HIDEBALLOON);
        finger(sensor_bad_quality, c.quality);
        EXPECT_EQ(3, frame());
        ASSERT_TRUE(balloon_shown()) << c.quality;
        EXPECT_EQ(load_resource_string(c.text), icon_->balloon()->text) << c.quality;
        EXPECT_EQ(L"", icon_->balloon()->title);
        EXPECT_TRUE(icon_->timer(HIDEBALLOON).armed());
    }
    // Quality 0 or 1: no hint, and the one that is up stays.
    finger(sensor_bad_quality, 1);
    EXPECT_TRUE(balloon_shown());
    EXPECT_EQ(load_resource_string(IDS_SCAN_QUALITY_5), icon_->balloon()->text);
    // Any other state takes the balloon down.
    finger(sensor_good_result, 0);
    EXPECT_FALSE(balloon_shown());
}

TEST_F(Icon, BadScanQualityWithoutComplexFeedbackShowsNoHint)
{
    request_show(true);
    finger(sensor_bad_quality, 3);
    EXPECT_EQ(3, frame());
    EXPECT_FALSE(balloon_shown());
    store(L"show_complex_feedback", L"-1");
    finger(sensor_bad_quality, 3);
    EXPECT_FALSE(balloon_shown());
}

TEST_F(Icon, ClickTimerFollowsTheLeftButtonWhileActive)
{
    request_show(true);
    ASSERT_TRUE(active_flag());
    send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 45));
    EXPECT_EQ(40, icon_->click_point().x);
    EXPECT_EQ(45, icon_->click_point().y);
    EXPECT_FALSE(icon_->timer(MOUSECLICKEVENT).armed());
    send(WM_LBUTTONUP, 0, MAKELPARAM(40, 45));
    EXPECT_TRUE(icon_->timer(MOUSECLICKEVENT).armed());
    // A double click stops it: the double-click command runs instead of the menu.
    send(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(40, 45));
    EXPECT_FALSE(icon_->timer(MOUSECLICKEVENT).armed());
    // A single click: the timer fires, the menu opens at the click point, which is then reset.
    send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-3, 50));
    EXPECT_EQ(-3, icon_->click_point().x) << "signed 16-bit coordinates";
    send(WM_LBUTTONUP, 0, MAKELPARAM(-3, 50));
    send(WM_TIMER, MOUSECLICKEVENT);
    EXPECT_FALSE(icon_->timer(MOUSECLICKEVENT).armed());
    EXPECT_EQ(0, icon_->click_point().x);
    EXPECT_EQ(0, icon_->click_point().y);
}

TEST_F(Icon, ClickOnTheInactiveIconBringsTheBrowserForward)
{
    request_show(true);
    test_window_t other(L"HvTestOther", WS_OVERLAPPEDWINDOW | WS_VISIBLE, { 0, 0, 200, 200 }, nullptr);
    SetForegroundWindow(other);
    activate(WA_INACTIVE, 0, other);
    ASSERT_FALSE(active_flag());

    send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 45));
    EXPECT_EQ(tree_->frame.get(), GetForegroundWindow());
    EXPECT_EQ(0, icon_->click_point().x) << "no click point while inactive";
    send(WM_LBUTTONUP, 0, MAKELPARAM(40, 45));
    EXPECT_FALSE(icon_->timer(MOUSECLICKEVENT).armed());

    // A disabled tab is not brought forward.
    SetForegroundWindow(other);
    EnableWindow(tree_->tab, FALSE);
    send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(40, 45));
    EXPECT_EQ(other.get(), GetForegroundWindow());
    EnableWindow(tree_->tab, TRUE);
    send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(40, 45));
    EXPECT_EQ(tree_->frame.get(), GetForegroundWindow());
}

TEST_F(Icon, RedrawAndDragRequestsOfTheControl)
{
    request_show(true);
    owner_->trained = false;
    EXPECT_EQ(0, send(icm_request_message(), 0, icm_redraw));
    EXPECT_EQ(13, frame());
    // A drag moved the icon right of and below the page view's middle.
    const RECT page = tree_->page_rect();
    SetWindowPos(icon_->window(), nullptr, page.right - 100, page.bottom - 80, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(0, send(icm_request_message(), 0, icm_dragged));
    EXPECT_EQ(L"Q:3:-67:-47", setting(L"@lavatar_position::IEFrame"));
    // Codes for the owner go to the default procedure here.
    EXPECT_EQ(0, send(icm_request_message(), 0, icm_menu_flags));
}

TEST_F(Icon, TargetShownRule)
{
    test_window_t top(L"HvTestOther", WS_OVERLAPPEDWINDOW | WS_VISIBLE, { 10, 10, 200, 200 }, nullptr);
    EXPECT_TRUE(is_target_shown(top));
    EXPECT_TRUE(is_target_shown(tree_->tab));
    EXPECT_FALSE(is_target_shown(nullptr));
    test_window_t gone(L"HvTestOther", WS_OVERLAPPED, { 0, 0, 10, 10 }, nullptr);
    HWND destroyed = gone.get();
    gone = test_window_t();
    EXPECT_FALSE(is_target_shown(destroyed));
    test_window_t hidden(L"HvTestOther", WS_OVERLAPPED, { 10, 10, 200, 200 }, nullptr);
    EXPECT_FALSE(is_target_shown(hidden));
    test_window_t empty(L"HvTestOther", WS_POPUP | WS_VISIBLE, { 10, 10, 10, 200 }, nullptr);
    EXPECT_FALSE(is_target_shown(empty));
    // Parked wholly at negative coordinates, or only partly.
    SetWindowPos(top, nullptr, -500, -400, 190, 190, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_FALSE(is_target_shown(top));
    SetWindowPos(top, nullptr, -500, -100, 190, 190, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(is_target_shown(top));
    ShowWindow(top, SW_MINIMIZE);
    EXPECT_FALSE(is_target_shown(top));
}

TEST_F(Icon, TargetActiveRuleFindsTheTopLevelWindowAndTheTopmostMdiChild)
{
    target_activity_t a = is_target_active(tree_->page);
    EXPECT_EQ(tree_->frame.get(), a.top_level);
    EXPECT_TRUE(a.active);
    test_window_t other(L"HvTestOther", WS_OVERLAPPEDWINDOW | WS_VISIBLE, { 0, 0, 200, 200 }, nullptr);
    SetForegroundWindow(other);
    EXPECT_FALSE(is_target_active(tree_->tab).active);
    ASSERT_TRUE(tree_->bring_to_front());

    // Two tabs of one frame as MDI children: only the first child of the parent is active.
    test_window_t second(L"TabWindowClass", WS_CHILD | WS_VISIBLE, { 0, 0, 100, 100 }, tree_->frame);
    SetPropW(second, L"HVRAL_MDIType", reinterpret_cast<HANDLE>(7));
    SetPropW(tree_->tab, L"HVRAL_MDIType", reinterpret_cast<HANDLE>(7));
    HWND first = GetWindow(tree_->frame, GW_CHILD);
    HWND below = first == tree_->tab.get() ? second.get() : tree_->tab.get();
    EXPECT_TRUE(is_target_active(first).active);
    EXPECT_FALSE(is_target_active(below).active);
    // Without the mark every visible tab of the foreground frame counts as active.
    RemovePropW(below, L"HVRAL_MDIType");
    EXPECT_TRUE(is_target_active(below).active);
    RemovePropW(first, L"HVRAL_MDIType");
}

// Tabs of one process may run on different threads; each makes its icon at the same moment.
TEST_F(Icon, IconsOfTabsOnTwoThreadsAreMadeTogether)
{
    struct tab_thread {
        HANDLE start = nullptr;
        bool created = false;
        int frame = -1;
        static DWORD WINAPI run(void* self)
        {
            auto* t = static_cast<tab_thread*>(self);
            WaitForSingleObject(t->start, INFINITE);
            browser_tree_t tree;
            owner_window_t owner;
            fficon_t icon;
            t->created = icon.createwindow(owner, tree.tab);
            t->frame = icon.drawing().last_frame();
            return 0;
        }
    };
    // Both threads find the window class missing.
    icon_.reset();
    ASSERT_TRUE(UnregisterClassW(L"HV_LocalAvatarClass", plugin_instance()));
    HANDLE start = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    tab_thread tabs[2];
    HANDLE threads[2];
    for (int i = 0; i < 2; ++i) {
        tabs[i].start = start;
        threads[i] = CreateThread(nullptr, 0, &tab_thread::run, &tabs[i], 0, nullptr);
        ASSERT_NE(nullptr, threads[i]);
    }
    SetEvent(start);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, threads, TRUE, 30000));
    for (int i = 0; i < 2; ++i) {
        CloseHandle(threads[i]);
        EXPECT_TRUE(tabs[i].created) << i;
        EXPECT_EQ(0, tabs[i].frame) << i;
    }
    CloseHandle(start);
    EXPECT_EQ(66, feedback_frame_size().cx);
}

// Personal mode: the same program run again with the setting on (its own test entry).
class PersonalModeIcon : public Icon {
protected:
    void SetUp() override
    {
        if (!fbtest::personal_mode_run())
            GTEST_SKIP() << "run in personal mode only";
        Icon::SetUp();
    }
};

TEST_F(PersonalModeIcon, RecognisedPageIsShownWithoutEnrolledFingers)
{
    request_show(false, prompt_none);
    EXPECT_TRUE(visible());
    EXPECT_TRUE(icon_->show_requested());
    EXPECT_FALSE(balloon_shown());
}

TEST_F(PersonalModeIcon, TrainingPromptWithoutEnrolledFingersIsRefused)
{
    request_show(false, prompt_training);
    EXPECT_FALSE(visible());
    EXPECT_FALSE(icon_->show_requested());
    EXPECT_EQ(L"<none>", setting(counter_name));
}

TEST_F(PersonalModeIcon, TrainingPromptTextsFollowTheSensorSetting)
{
    struct { const wchar_t* sensor; UINT title; UINT text; } cases[] = {
        { L"1", IDS_TRAINING_SENSOR_TITLE, IDS_TRAINING_SENSOR_TEXT },
        { nullptr, IDS_TRAINING_PERSONAL_TITLE, IDS_TRAINING_PERSONAL_TEXT },
        { L"-1", IDS_TRAINING_PERSONAL_TITLE, IDS_TRAINING_PERSONAL_TEXT },
    };
    for (const auto& c : cases) {
        store(L"is_sensorstateactive", c.sensor);
        store(counter_name, nullptr);
        request_show(true, prompt_training);
        ASSERT_TRUE(balloon_shown());
        EXPECT_EQ(load_resource_string(c.title), icon_->balloon()->title);
        EXPECT_EQ(load_resource_string(c.text), icon_->balloon()->text);
        send(WM_TIMER, HIDEBALLOON);
    }
}

}  // namespace
