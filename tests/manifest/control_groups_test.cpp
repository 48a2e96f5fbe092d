// Which controls of a page make up its logon form: counting, grouping by frame and form, the
// three selection rules, the logon-form test and the filter that training keeps.
#include "manifest/control_groups.h"

#include "tests/extension/trace_checks.h"
#include "tests/trace/trace_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string page_url = "https://bank.example/login";
const std::string frame_url = "https://bank.example/frame.html";

// A control with a number to tell it by (memid), where it lies and what it is.
ffcontrolinfo control(int32_t memid, int32_t kind, const std::string& parent = "", const std::string& form = "")
{
    ffcontrolinfo c;
    c.memid = memid;
    c.kind = kind;
    c.top = page_url;
    c.parent = parent;
    c.form = form;
    return c;
}

controllist_t list_of(std::vector<ffcontrolinfo> controls)
{
    controllist_t list;
    list.controls = std::move(controls);
    return list;
}

std::vector<int32_t> memids(const controllist_t& list)
{
    std::vector<int32_t> ids;
    for (const ffcontrolinfo& c : list.controls)
        ids.push_back(c.memid);
    return ids;
}

controllist_t filtered(const controllist_t& in)
{
    controllist_t out;
    filtercontrols(in, out);
    return out;
}

} // namespace

TEST(KindCounts, EachCountedKindHasItsCounterAndOthersAreNotCounted)
{
    std::vector<ffcontrolinfo> group;
    const int32_t kinds[] = { controlkind_edit, controlkind_edit, controlkind_psw,   controlkind_button,
                              controlkind_check, controlkind_radio, controlkind_radio, controlkind_radio,
                              controlkind_list,  controlkind_combo, controlkind_text,  controlkind_pane,
                              controlkind_unknown, 42 };
    for (int32_t kind : kinds)
        group.push_back(control(0, kind));
    const kindcounts_t counts = kindcounts(group);
    EXPECT_EQ(2, counts.edit);
    EXPECT_EQ(1, counts.psw);
    EXPECT_EQ(1, counts.button);
    EXPECT_EQ(1, counts.check);
    EXPECT_EQ(3, counts.radio);
    EXPECT_EQ(1, counts.list);
    EXPECT_EQ(1, counts.combo);
}

TEST(ControlGroups, GroupsAreOrderedByFrameThenFormAndKeepListOrderWithoutPanes)
{
    const controlgroups_t groups = group_controls({ control(1, controlkind_edit, "f", "b"),
                                                    control(2, controlkind_edit, "", "z"),
                                                    control(3, controlkind_pane, "", "z"),
                                                    control(4, controlkind_edit, "f", "a"),
                                                    control(5, controlkind_psw, "", "z") });
    ASSERT_EQ(2u, groups.size());
    EXPECT_EQ("", groups.begin()->first);
    std::vector<std::string> visited;
    for (const auto& frame : groups)
        for (const auto& form : frame.second) {
            std::string ids;
            for (const auto& c : form.second)
                ids += std::to_string(c.memid);
            visited.push_back(frame.first + "/" + form.first + ":" + ids);
        }
    EXPECT_EQ((std::vector<std::string>{ "/z:25", "f/a:4", "f/b:1" }), visited);

    // Controls of kinds that are not counted stay in their group.
    const controlgroups_t with_text = group_controls({ control(1, controlkind_text, "", "f"),
                                                       control(2, controlkind_unknown, "", "f") });
    EXPECT_EQ(2u, with_text.at("").at("f").size());
}

// The selection and the filter on lists of the shapes that pages have.
TEST(ControlSelection, TheGroupsThatLookLikeALogonFormAreKept)
{
    struct selection_case {
        const char* name;
        std::vector<ffcontrolinfo> controls;
        bool logon;
        std::vector<int32_t> kept;
    };
    const std::vector<selection_case> cases = {
        { "text and password in one form: that form",
          { control(1, controlkind_edit, "", "login"), control(2, controlkind_psw, "", "login") },
          true, { 1, 2 } },
        { "password in a frame, search box on the page: only the frame's group",
          { control(1, controlkind_edit, "", "search"), control(2, controlkind_edit, frame_url, "logon"),
            control(3, controlkind_psw, frame_url, "logon"), control(4, controlkind_button, frame_url, "logon") },
          true, { 2, 3, 4 } },
        { "every group with a password is kept, in frame and form order",
          { control(1, controlkind_psw, frame_url, "b"), control(2, controlkind_psw, "", "a"),
            control(3, controlkind_edit, "", "c"), control(4, controlkind_edit, "", "c") },
          true, { 2, 1 } },
        { "no password: the form with two texts, not the one with one",
          { control(1, controlkind_edit, "", "search"), control(2, controlkind_edit, "", "track"),
            control(3, controlkind_combo, "", "track"), control(4, controlkind_check, "", "track") },
          true, { 2, 3, 4 } },
        { "no password and no form with two: every group with one text",
          { control(1, controlkind_edit, "", "a"), control(2, controlkind_list, "", "b"),
            control(3, controlkind_combo, "", "c") },
          true, { 1, 3 } },
        { "a single text input",
          { control(1, controlkind_edit) },
          true, { 1 } },
        { "check boxes, radios and lists only: nothing",
          { control(1, controlkind_check, "", "prefs"), control(2, controlkind_radio, "", "prefs"),
            control(3, controlkind_list, "", "prefs") },
          false, {} },
        { "a password pane counts for nothing",
          { control(1, controlkind_pane, "", "x"), control(2, controlkind_check, "", "x") },
          false, {} },
        { "radios are counted by the test but never kept",
          { control(1, controlkind_radio, "", "login"), control(2, controlkind_edit, "", "login"),
            control(3, controlkind_psw, "", "login") },
          true, { 2, 3 } },
        { "an empty page", {}, false, {} },
    };
    for (const selection_case& c : cases) {
        const controllist_t list = list_of(c.controls);
        EXPECT_EQ(c.logon, islogonf(list)) << c.name;
        EXPECT_EQ(c.kept, memids(filtered(list))) << c.name;
    }
}

TEST(ControlFilter, AFramesFormWithoutButtonGetsTheFramesControlsOutsideForms)
{
    // The frame's button lies outside its form.
    const controllist_t list = list_of({ control(1, controlkind_edit, frame_url, "logon"),
                                         control(2, controlkind_psw, frame_url, "logon"),
                                         control(3, controlkind_button, frame_url, ""),
                                         control(4, controlkind_edit, "", "") });
    EXPECT_EQ((std::vector<int32_t>{ 1, 2, 3 }), memids(filtered(list)));

    // With its own button the form needs nothing more.
    const controllist_t with_button = list_of({ control(1, controlkind_edit, frame_url, "logon"),
                                                control(2, controlkind_psw, frame_url, "logon"),
                                                control(5, controlkind_button, frame_url, "logon"),
                                                control(3, controlkind_button, frame_url, "") });
    EXPECT_EQ((std::vector<int32_t>{ 1, 2, 5 }), memids(filtered(with_button)));

    // On the page itself (empty parent) nothing is added.
    const controllist_t on_page = list_of({ control(1, controlkind_edit, "", "logon"),
                                            control(2, controlkind_psw, "", "logon"),
                                            control(3, controlkind_button, "", "") });
    EXPECT_EQ((std::vector<int32_t>{ 1, 2 }), memids(filtered(on_page)));
}

TEST(ControlFilter, AFramesGroupWithoutFormIsKeptOnceAsGroupAndOnceMoreAsTheFramesFormlessControls)
{
    const controllist_t list = list_of({ control(1, controlkind_edit, frame_url, ""),
                                         control(2, controlkind_psw, frame_url, "") });
    EXPECT_EQ((std::vector<int32_t>{ 1, 2, 1, 2 }), memids(filtered(list)));
}

TEST(ControlFilter, TheLastSelectedGroupWithoutButtonNamesTheFrame)
{
    const std::string other_frame = "https://bank.example/other.html";
    const controllist_t list = list_of({ control(1, controlkind_psw, frame_url, "a"),
                                         control(2, controlkind_button, frame_url, ""),
                                         control(3, controlkind_psw, other_frame, "b"),
                                         control(4, controlkind_button, other_frame, "") });
    // frame_url sorts before other_frame, so other_frame's group is the last one without button.
    EXPECT_EQ((std::vector<int32_t>{ 1, 3, 4 }), memids(filtered(list)));
}

TEST(ControlFilter, TheOutputCarriesTheInputsTextAndMayBeTheInput)
{
    controllist_t list = list_of({ control(1, controlkind_radio, "", "f"), control(2, controlkind_edit, "", "f") });
    list.extra_text = "names";
    filtercontrols(list, list);
    EXPECT_EQ((std::vector<int32_t>{ 2 }), memids(list));
    EXPECT_EQ("names", list.extra_text);
}

class ControlListTrace : public tracetest::TracingOn {};

TEST_F(ControlListTrace, AddressesAreNumberedAndEachControlIsOneLine)
{
    ffcontrolinfo user = control(7, controlkind_edit, frame_url, "logon");
    user.top = page_url + "?session=abc";
    user.displayname = "User";
    user.value = "bob";
    ffcontrolinfo password = control(12, controlkind_psw, frame_url, "logon");
    password.top = user.top;
    password.value = "never-shown";   // the page layer never reads one; the trace would not show it
    ffcontrolinfo search = control(3, controlkind_edit);
    search.top = "https://bank.example/" + std::string(80, 'p');
    trace_controllist(list_of({ user, password, search }));

    EXPECT_TRUE(traced('U', L"'`I0E`'urls: 1='https://bank.example/frame.html'"));
    EXPECT_TRUE(traced('U', L"'`I0E`'urls: 2='https://bank.example/login + params ...'"));
    EXPECT_TRUE(traced('U', L"'`I0E`'urls: 3='https://bank.example/" + std::wstring(54, L'p') + L"...'"));
    EXPECT_TRUE(traced('U', L"'`I0E`'top=2 parent=1 memid= 7 form='          logon'edit    disp='User'"));
    EXPECT_TRUE(traced('U', L"'`I0E`'top=2 parent=1 memid=12 form='          logon'psw    "));
    EXPECT_TRUE(traced('U', L"'`I0E`'top=3 parent=0 memid= 3 form='unnamed unnamed'edit   "));
    EXPECT_FALSE(traced('U', L"never-shown"));
    EXPECT_FALSE(traced('U', L"session=abc"));
}

TEST_F(ControlListTrace, NoTypedFilledOrChosenValueIsShown)
{
    // What the user typed, the agent filled or the page preset: a user name, a one-time code in a
    // text field, a ticked box, a chosen list entry (a birth date, say).
    ffcontrolinfo user = control(1, controlkind_edit, frame_url, "logon");
    user.value = "bob.typed";
    ffcontrolinfo code = control(2, controlkind_edit, frame_url, "logon");
    code.displayname = "Code";
    code.value = "493017";
    ffcontrolinfo remember = control(3, controlkind_check, frame_url, "logon");
    remember.value = "1";
    ffcontrolinfo year = control(4, controlkind_list, frame_url, "logon");
    year.value = "1971";
    year.options = { "1970", "1971" };
    trace_controllist(list_of({ user, code, remember, year }));

    EXPECT_TRUE(traced('U', L"'`I0E`'top=2 parent=1 memid= 1 form='          logon'edit   "));
    EXPECT_TRUE(traced('U', L"'`I0E`'top=2 parent=1 memid= 2 form='          logon'edit    disp='Code'"));
    EXPECT_TRUE(traced('U', L"'`I0E`'top=2 parent=1 memid= 3 form='          logon'check  "));
    EXPECT_TRUE(traced('U', L"'`I0E`'top=2 parent=1 memid= 4 form='          logon'list   "));
    for (const auto& record : tracetest::recorded())
        EXPECT_EQ(std::wstring::npos, record.text.find(L"value")) << testing::PrintToString(record.text);
}

TEST_F(ControlListTrace, TheFilterTracesTheListBeforeAndAfter)
{
    filtered(list_of({ control(1, controlkind_edit, "", "a"), control(2, controlkind_psw, "", "b") }));
    const auto records = tracetest::recorded();
    std::vector<std::wstring> lines;
    for (const auto& r : records)
        if (r.type == 'U')
            lines.push_back(r.text);
    ASSERT_EQ(7u, lines.size());
    EXPECT_EQ(L"before filter:", lines[0]);
    EXPECT_EQ(L"after filter:", lines[4]);
    EXPECT_NE(std::wstring::npos, lines[6].find(L"memid= 2"));
}
