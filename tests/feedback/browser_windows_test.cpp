// The browser's windows by class, the page view under a tab, and the icon position setting.
#include "feedback/browser_windows.h"
#include "feedback/icon_position.h"
#include "tests/feedback/feedback_fixture.h"
#include "tests/feedback/window_tree.h"

#include <gtest/gtest.h>

namespace {

using fbtest::browser_tree_t;
using fbtest::test_window_t;

constexpr DWORD child = WS_CHILD | WS_VISIBLE;

class BrowserWindows : public fbtest::FeedbackTest {};

TEST_F(BrowserWindows, BrowserWindowTest)
{
    browser_tree_t tree;
    test_window_t holder(L"HvTestHolder", WS_OVERLAPPED, { 0, 0, 50, 50 }, nullptr);
    test_window_t framed(L"IEFrame", child, { 0, 0, 10, 10 }, holder);
    test_window_t plain(L"HvTestPlain", WS_OVERLAPPED, { 0, 0, 50, 50 }, nullptr);
    test_window_t grandchild_frame(L"HvTestHolder", child, { 0, 0, 10, 10 }, plain);
    test_window_t deep(L"IEFrame", child, { 0, 0, 5, 5 }, grandchild_frame);

    g_fWindowFinderIsIE8 = true;
    EXPECT_TRUE(is_browser_window(tree.tab));
    EXPECT_TRUE(is_browser_window(tree.frame));
    EXPECT_TRUE(is_browser_window(holder));              // a direct child is a frame
    EXPECT_FALSE(is_browser_window(plain));              // only direct children count
    EXPECT_FALSE(is_browser_window(tree.docview));
    EXPECT_FALSE(is_browser_window(nullptr));
    g_fWindowFinderIsIE8 = false;
    EXPECT_FALSE(is_browser_window(tree.tab));           // tabs only with the browser-version flag
    EXPECT_TRUE(is_browser_window(tree.frame));
}

TEST_F(BrowserWindows, AncestorByClassTestsTheFirstTopLevelWindowToo)
{
    browser_tree_t tree;
    EXPECT_EQ(tree.frame.get(), find_ancestor_by_class(tree.page, L"IEFrame"));
    EXPECT_EQ(tree.tab.get(), find_ancestor_by_class(tree.page, L"TabWindowClass"));
    EXPECT_EQ(tree.page.get(), find_ancestor_by_class(tree.page, L"Internet Explorer_Server"));
    EXPECT_EQ(nullptr, find_ancestor_by_class(tree.page, L"ReBarWindow32"));
    EXPECT_EQ(nullptr, find_ancestor_by_class(nullptr, L"IEFrame"));
    // A popup's owner is not its parent in the child chain.
    test_window_t popup(L"HvTestPopup", WS_POPUP, { 0, 0, 10, 10 }, tree.frame);
    EXPECT_EQ(nullptr, find_ancestor_by_class(popup, L"IEFrame"));
    EXPECT_EQ(popup.get(), find_ancestor_by_class(popup, L"HvTestPopup"));
}

TEST_F(BrowserWindows, ToolBarTestClimbsChildWindowsOnly)
{
    browser_tree_t tree;
    test_window_t rebar(L"ReBarWindow32", child, { 0, 0, 100, 30 }, tree.tab);
    test_window_t band(L"HvTestBand", child, { 0, 0, 50, 30 }, rebar);
    test_window_t basebar(L"BaseBar", WS_POPUP, { 0, 0, 50, 30 }, nullptr);
    test_window_t in_basebar(L"HvTestBand", child, { 0, 0, 50, 30 }, basebar);
    EXPECT_TRUE(is_toolbar_window(band));
    EXPECT_TRUE(is_toolbar_window(rebar));
    EXPECT_FALSE(is_toolbar_window(in_basebar));   // a top-level "BaseBar" is never reached
    EXPECT_FALSE(is_toolbar_window(tree.page));
    EXPECT_FALSE(is_toolbar_window(nullptr));
}

TEST_F(BrowserWindows, ContentWindowSkipsToolBarBandsAndHiddenViews)
{
    browser_tree_t tree(RECT{ 100, 100, 700, 500 }, false);
    // Enumerated before the page view (on top of their siblings): a page view in a tool-bar
    // band, a hidden one, one under the wrong parent.
    test_window_t rebar(L"ReBarWindow32", child, { 0, 0, 100, 30 }, tree.tab);
    test_window_t band_view_host(L"Shell DocObject View", child, { 0, 0, 100, 30 }, rebar);
    test_window_t band_view(L"Internet Explorer_Server", child, { 0, 0, 100, 30 }, band_view_host);
    test_window_t hidden_view(L"Internet Explorer_Server", WS_CHILD, { 0, 0, 10, 10 }, tree.docview);
    test_window_t stray_view(L"Internet Explorer_Server", child, { 0, 0, 10, 10 }, tree.tab);
    auto to_top = [](HWND window) {
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    };
    to_top(stray_view);
    to_top(rebar);

    iconposition_t placement;
    placement.target = tree.tab;
    // The page view is not created yet: the tab itself, and nothing cached.
    EXPECT_EQ(tree.tab.get(), find_content_window(placement));
    EXPECT_EQ(nullptr, placement.content);

    test_window_t view(L"Internet Explorer_Server", child, { 0, 0, 200, 200 }, tree.docview);
    to_top(hidden_view);
    EXPECT_EQ(view.get(), find_content_window(placement));
    EXPECT_EQ(view.get(), placement.content);

    // The cache is kept while its window lives, even when another page view comes first now.
    ShowWindow(hidden_view, SW_SHOW);
    EXPECT_EQ(view.get(), find_content_window(placement));
    view = test_window_t();
    EXPECT_EQ(hidden_view.get(), find_content_window(placement));
}

TEST_F(BrowserWindows, ContentWindowOfANonBrowserTargetIsTheTarget)
{
    test_window_t other(L"HvTestPlain", WS_OVERLAPPED | WS_VISIBLE, { 0, 0, 300, 300 }, nullptr);
    test_window_t host(L"Shell DocObject View", child, { 0, 0, 100, 100 }, other);
    test_window_t view(L"Internet Explorer_Server", child, { 0, 0, 100, 100 }, host);
    iconposition_t placement;
    placement.target = other;
    EXPECT_EQ(other.get(), find_content_window(placement));
    EXPECT_EQ(nullptr, placement.content);
}

TEST(IconPositionText, ParseTakesOnlyTheFourPartForm)
{
    struct parse_case {
        const wchar_t* text;
        placement_values_t expected;
    };
    const placement_values_t fallback{ 0, 0, 33 };
    const parse_case cases[] = {
        { L"Q:1:-20:40", { 1, -20, 40 } },
        { L"Q:3:-40:-35", { 3, -40, -35 } },
        { L"Q:0:0:33", { 0, 0, 33 } },
        { L"Q:7:5:5", fallback },            // mode above 3
        { L"Q:-1:5:5", fallback },           // read as unsigned, above 3
        { L"q:1:2:3", fallback },            // first part not exactly "Q"
        { L"Q:1:2", fallback },              // three parts
        { L"Q:1:2:3:", fallback },           // the trailing colon makes a fifth, empty part
        { L"Q::5:6", { 0, 5, 6 } },          // an empty part reads as 0
        { L"Q:2:12abc:7", { 2, 12, 7 } },    // digits up to the first other character
        { L"Q: 2: +4:x", { 2, 4, 0 } },      // leading blanks and a sign; no number is 0
        { L"", fallback },
        { L"Q:1:99999999999:3", { 1, 0, 3 } },   // beyond 32 bits is no number
    };
    for (const parse_case& c : cases) {
        const placement_values_t v = iconposition_t::parse(c.text);
        EXPECT_TRUE(c.expected == v) << "'" << std::string(c.text, c.text + wcslen(c.text)) << "' gave " << v.mode
                                     << ":" << v.dx << ":" << v.dy;
    }
    EXPECT_EQ(L"Q:3:-40:-35", iconposition_t::format({ 3, -40, -35 }));
    EXPECT_EQ(L"@lavatar_position::IEFrame", iconposition_t::setting_name(L"IEFrame"));
}

TEST_F(BrowserWindows, PositionSettingIsKeptPerBrowserKind)
{
    browser_tree_t tree;
    const std::wstring key = L"@lavatar_position::IEFrame";
    {
        iconposition_t placement;
        placement.attach(tree.tab);   // nothing stored: the values stay 0, 0, 33
        EXPECT_EQ(L"IEFrame", placement.frame_class);
        EXPECT_TRUE((placement_values_t{ 0, 0, 33 }) == placement.values());
        placement.save();
        EXPECT_EQ(L"Q:0:0:33", setting(key));
    }
    store(key, L"Q:3:-40:-35");
    iconposition_t placement;
    placement.attach(tree.tab);
    EXPECT_TRUE((placement_values_t{ 3, -40, -35 }) == placement.values());
    placement.set_values({ 1, 5, 6 });
    placement.save();
    EXPECT_EQ(L"Q:1:5:6", setting(key));

    // An empty text keeps the values in use; a malformed one gives the defaults.
    store(key, L"");
    placement.load();
    EXPECT_TRUE((placement_values_t{ 1, 5, 6 }) == placement.values());
    store(key, L"Q:9:1:1");
    placement.load();
    EXPECT_TRUE((placement_values_t{ 0, 0, 33 }) == placement.values());

    // A window of no browser has no setting: nothing is read or written.
    test_window_t other(L"HvTestPlain", WS_OVERLAPPED, { 0, 0, 50, 50 }, nullptr);
    store(key, L"Q:2:2:2");
    iconposition_t elsewhere;
    elsewhere.attach(other);
    EXPECT_EQ(L"", elsewhere.frame_class);
    EXPECT_TRUE((placement_values_t{ 0, 0, 33 }) == elsewhere.values());
    elsewhere.set_values({ 3, 3, 3 });
    elsewhere.save();
    EXPECT_EQ(L"Q:2:2:2", setting(key));
}

}  // namespace
