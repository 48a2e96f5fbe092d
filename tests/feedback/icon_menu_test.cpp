// The icon menu: menu 303 edited for the page, the agent and the mode, read back while it is
// shown; the command posted for the chosen item; the extra items; the item-to-command mapping.
#include "feedback/icon_control.h"
#include "feedback/icon_messages.h"
#include "feedback/resource_strings.h"
#include "feedback/resources/resource_ids.h"
#include "tests/feedback/feedback_fixture.h"
#include "tests/feedback/modal_driver.h"
#include "tests/feedback/window_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using fbtest::menu_entry_t;
using fbtest::owner_window_t;
using fbtest::test_window_t;

const std::wstring site = L"www.example.com";

menu_entry_t item(UINT id, const std::wstring& text, bool is_default = false, bool checked = false)
{
    menu_entry_t entry;
    entry.id = id;
    entry.text = text;
    entry.is_default = is_default;
    entry.checked = checked;
    return entry;
}

menu_entry_t separator()
{
    menu_entry_t entry;
    entry.separator = true;
    return entry;
}

// The resource menu's own items.
menu_entry_t add_profile() { return item(32785, L"&Add a logon for this page..."); }
menu_entry_t edit_profile() { return item(32786, L"&Edit this logon..."); }
menu_entry_t start_vkr() { return item(32784, L"&Manage my logons..."); }
menu_entry_t help() { return item(32783, L"&Help"); }
// An item the edits put in or rename, with its text from the string table.
menu_entry_t string_item(UINT id, UINT string_id, bool is_default = false)
{
    return item(id, load_resource_string(string_id), is_default);
}

std::string describe(const std::vector<menu_entry_t>& items)
{
    std::string text;
    for (const menu_entry_t& entry : items) {
        text += entry.separator ? std::string("----") : std::to_string(entry.id);
        if (!entry.separator)
            text += " '" + std::string(entry.text.begin(), entry.text.end()) + "'";
        if (entry.is_default)
            text += " default";
        if (entry.checked)
            text += " checked";
        text += "\n";
    }
    return text;
}

class IconMenu : public fbtest::FeedbackTest {
protected:
    void SetUp() override
    {
        FeedbackTest::SetUp();
        owner_ = std::make_unique<owner_window_t>();
        menu_window_ = test_window_t(L"HvTestMenuWindow", WS_POPUP | WS_VISIBLE, { 10, 10, 60, 60 }, nullptr);
        SetForegroundWindow(menu_window_);
    }
    void TearDown() override
    {
        menu_window_ = test_window_t();
        owner_.reset();
        FeedbackTest::TearDown();
    }
    // Tracks the menu for those flags and chooses the item (0: dismisses it); the posted
    // commands arrive before it returns.
    void track(uint32_t flags, UINT choose, const std::vector<iconctl_t::menu_item_t>& extras = {})
    {
        driver_.choose = choose;
        iconctl_t::track_menu(*owner_, { 300, 320 }, menu_window_, flags, extras, site);
        fbtest::pump_messages();
        ASSERT_FALSE(driver_.guard_fired) << "the menu was not driven";
    }
    std::vector<std::pair<WPARAM, LPARAM>> posted() const { return owner_->requests; }

    std::unique_ptr<owner_window_t> owner_;
    test_window_t menu_window_;
    fbtest::menu_driver_t driver_;
};

TEST_F(IconMenu, EachCaseOfPageModeAndFingersEditsTheResourceMenu)
{
    const std::wstring train_site = L"Remember my logon for www.example.com...";
    struct menu_case {
        const char* what;
        uint32_t flags;
        std::vector<menu_entry_t> items;
        UINT choose;
        WPARAM command;
    };
    const menu_case cases[] = {
        { "trained, normal mode: the resource menu unchanged", 0x33,
          { add_profile(), edit_profile(), start_vkr(), separator(), help() }, 32783, 29007 },
        { "trained, normal mode, without the keep bits", 0x03, { start_vkr(), separator(), help() }, 32784, 29003 },
        { "trained, normal mode, edit item kept", 0x23, { edit_profile(), start_vkr(), separator(), help() }, 32786,
          29002 },
        { "trained, normal mode, add item kept", 0x11, { add_profile(), start_vkr(), separator(), help() }, 32785,
          29001 },
        { "trained, personal mode", 0x35,
          { string_item(35005, IDS_MENU_FILL_IN, true), string_item(32786, IDS_MENU_EDIT_LOGON), add_profile(),
            separator(), string_item(35003, IDS_MENU_DASHBOARD), help() },
          35005, 29010 },
        { "trained, personal mode, fingers", 0x37,
          { string_item(35005, IDS_MENU_FILL_IN, true), string_item(32786, IDS_MENU_EDIT_LOGON), add_profile(),
            separator(), string_item(35003, IDS_MENU_DASHBOARD), help() },
          35003, 29008 },
        { "not trained, fingers, personal mode", 0x36,
          { item(32785, train_site, true), string_item(35003, IDS_MENU_DASHBOARD), separator(),
            string_item(35004, IDS_MENU_ICON_SETTINGS), help() },
          32785, 29001 },
        { "not trained, fingers, personal mode, add item not kept", 0x26,
          { string_item(35003, IDS_MENU_DASHBOARD), separator(), string_item(35004, IDS_MENU_ICON_SETTINGS), help() },
          35004, 29009 },
        { "not trained, fingers, normal mode", 0x32,
          { string_item(32785, IDS_MENU_TRAIN_PAGE), string_item(35002, IDS_MENU_NO_PROMPT_HERE),
            string_item(35001, IDS_MENU_PROMPTS_OFF), separator(), help() },
          35002, 29006 },
        { "not trained, fingers, normal mode, add item not kept", 0x22,
          { string_item(35002, IDS_MENU_NO_PROMPT_HERE), string_item(35001, IDS_MENU_PROMPTS_OFF), separator(),
            help() },
          35001, 29005 },
        { "not trained, no fingers, personal mode: the four items go", 0x34, { separator() }, 0, 0 },
        { "not trained, no fingers, normal mode", 0x30,
          { string_item(35000, IDS_MENU_NO_FINGERS), string_item(35002, IDS_MENU_NO_PROMPT_HERE),
            string_item(35001, IDS_MENU_PROMPTS_OFF), separator(), help() },
          35000, 29004 },
        { "not trained, no fingers, normal mode, no keep bits", 0x00,
          { string_item(35000, IDS_MENU_NO_FINGERS), string_item(35002, IDS_MENU_NO_PROMPT_HERE),
            string_item(35001, IDS_MENU_PROMPTS_OFF), separator(), help() },
          32783, 29007 },
    };
    for (const menu_case& c : cases) {
        owner_->requests.clear();
        const int shown_before = driver_.times_shown;
        track(c.flags, c.choose);
        ASSERT_EQ(shown_before + 1, driver_.times_shown) << c.what;
        EXPECT_EQ(describe(c.items), describe(driver_.shown)) << c.what;
        if (c.choose) {
            EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{ { c.command, 5 } }), posted()) << c.what;
        } else {
            EXPECT_TRUE(posted().empty()) << c.what;
        }
    }
}

TEST_F(IconMenu, SiteNameIsShownAsItIs)
{
    struct { const wchar_t* site; const wchar_t* text; } cases[] = {
        { L"a&b.example", L"Remember my logon for a&&b.example..." },   // no mnemonic of the page's
        { L"%s%d.example", L"Remember my logon for %s%d.example..." },  // no conversion of the page's
        { L"", L"Remember my logon for ..." },
    };
    for (const auto& c : cases) {
        driver_.choose = 0;
        iconctl_t::track_menu(*owner_, { 300, 320 }, menu_window_, 0x36, {}, c.site);
        ASSERT_FALSE(driver_.shown.empty());
        EXPECT_EQ(std::wstring(c.text), driver_.shown.front().text);
    }
}

TEST_F(IconMenu, ShownAtThePointRightAlignedAndOwnedByTheMenuWindow)
{
    RECT popup = {};
    driver_.while_shown = [&] {
        HWND menu = FindWindowW(L"#32768", nullptr);
        ASSERT_NE(nullptr, menu);
        GetWindowRect(menu, &popup);
    };
    track(0x33, 0);
    EXPECT_EQ(menu_window_.get(), driver_.owner);
    EXPECT_EQ(300, popup.right) << "right-aligned at the point";
    EXPECT_EQ(320, popup.top);
    EXPECT_TRUE(posted().empty()) << "a dismissed menu posts nothing";
}

TEST_F(IconMenu, ExtraItemsComeFirstWithASeparatorAndPostTheirOwnIds)
{
    const std::vector<iconctl_t::menu_item_t> extras = {
        { L"First form", 29012, true }, { L"Second form", 29013, false }, { L"Unmapped", 40000, false } };
    track(0x33, 29013, extras);
    EXPECT_EQ(describe({ item(29012, L"First form", false, true), item(29013, L"Second form"), item(40000, L"Unmapped"),
                         separator(), add_profile(), edit_profile(), start_vkr(), separator(), help() }),
              describe(driver_.shown));
    EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{ { 29013, 5 } }), posted());
    // An item of no command is still posted, with command 0.
    owner_->requests.clear();
    track(0x33, 40000, extras);
    EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{ { 0, 5 } }), posted());
}

TEST_F(IconMenu, MenuComesFromTheResourceModuleAndIsNotShownWithoutOne)
{
    const win::unique_hmodule strings = fbtest::load_strings_standin();
    ASSERT_TRUE(strings);
    fbtest::resource_module_t module(strings.get());
    track(0x33, 32783);
    EXPECT_EQ(describe({ item(32785, L"Train..."), item(32786, L"Edit..."), separator(), item(32783, L"Help") }),
              describe(driver_.shown));
    EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{ { 29007, 5 } }), posted());

    // A resource module without menu 303: nothing is shown or posted.
    owner_->requests.clear();
    module.set(GetModuleHandleW(L"kernel32.dll"));
    const int shown_before = driver_.times_shown;
    track(0x33, 32783);
    EXPECT_EQ(shown_before, driver_.times_shown);
    EXPECT_TRUE(posted().empty());
}

TEST(IconMenuCommand, EveryItemIdMapsToItsCommand)
{
    const struct { uint32_t item, command; } cases[] = {
        { 32785, 29001 }, { 32786, 29002 }, { 32784, 29003 }, { 35000, 29004 }, { 35001, 29005 },
        { 35002, 29006 }, { 32783, 29007 }, { 35003, 29008 }, { 35004, 29009 }, { 35005, 29010 },
        // The extra items' range stands for itself.
        { 29012, 29012 }, { 29300, 29300 }, { 29511, 29511 },
        // Anything else is no command, the double-click command included.
        { 29011, 0 }, { 29512, 0 }, { 35006, 0 }, { 32782, 0 }, { 32787, 0 }, { 0, 0 }, { 1, 0 }, { 0xFFFFFFFF, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.command, iconctl_t::menu_command(c.item)) << c.item;
}

}  // namespace
