// Which groups of a page's controls look like a logon form: grouped by the document that holds
// them and by their form, a group with a password field first, else one of two or more text
// fields, else one with a single text field.
#include "include_extension/logon_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct control {
    const char* parent;
    const char* form;
    int32_t kind;
};

controllist_t list_of(const std::vector<control>& controls)
{
    controllist_t list;
    for (const control& c : controls) {
        ffcontrolinfo info;
        info.parent = c.parent;
        info.form = c.form;
        info.kind = c.kind;
        list.controls.push_back(info);
    }
    return list;
}

// "parent/form" of each selected group.
std::vector<std::string> selected(const controllist_t& list, bool with_radios)
{
    std::vector<std::string> names;
    const control_groups_t groups = group_controls(list, with_radios);
    for (const control_group_t* group : select_logon_groups(groups))
        names.push_back(group->front()->parent + "/" + group->front()->form);
    return names;
}

} // namespace

TEST(LogonForm, GroupsAreChosenByPasswordThenByTextFields)
{
    const struct {
        const char* label;
        std::vector<control> controls;
        std::vector<std::string> chosen;
    } cases[] = {
        { "user and password in one form", { { "", "login", controlkind_edit }, { "", "login", controlkind_psw } },
          { "/login" } },
        { "the password's frame, not the search box of the page",
          { { "", "search", controlkind_edit }, { "https://a.example/f", "", controlkind_psw } },
          { "https://a.example/f/" } },
        { "two text fields outrank one",
          { { "", "one", controlkind_edit }, { "", "two", controlkind_edit }, { "", "two", controlkind_combo } },
          { "/two" } },
        { "every group of one text field",
          { { "", "a", controlkind_edit }, { "", "b", controlkind_combo }, { "", "c", controlkind_check } },
          { "/a", "/b" } },
        { "two password groups, in map order", { { "", "z", controlkind_psw }, { "", "a", controlkind_psw } },
          { "/a", "/z" } },
        { "nothing to type into", { { "", "f", controlkind_check }, { "", "f", controlkind_list } }, {} },
        { "panes never count", { { "", "f", controlkind_pane }, { "", "f", controlkind_pane } }, {} },
        { "no controls", {}, {} },
    };
    for (const auto& c : cases) {
        const controllist_t list = list_of(c.controls);
        EXPECT_EQ(c.chosen, selected(list, true)) << c.label;
        EXPECT_EQ(!c.chosen.empty(), islogonf(list)) << c.label;
    }
}

TEST(LogonForm, KindCountsOfAGroup)
{
    const controllist_t list = list_of({ { "", "f", controlkind_edit }, { "", "f", controlkind_edit },
                                         { "", "f", controlkind_psw }, { "", "f", controlkind_button },
                                         { "", "f", controlkind_check }, { "", "f", controlkind_radio },
                                         { "", "f", controlkind_list }, { "", "f", controlkind_combo },
                                         { "", "f", controlkind_text }, { "", "f", controlkind_pane } });
    const control_groups_t with = group_controls(list, true);
    ASSERT_EQ(1u, with.size());
    const kindcounts_t counts = kindcounts(with.at("").at("f"));
    EXPECT_EQ(2, counts.edit);
    EXPECT_EQ(1, counts.psw);
    EXPECT_EQ(1, counts.button);
    EXPECT_EQ(1, counts.check);
    EXPECT_EQ(1, counts.radio);
    EXPECT_EQ(1, counts.list);
    EXPECT_EQ(1, counts.combo);
    EXPECT_EQ(9u, with.at("").at("f").size());   // the pane is left out, the text kept uncounted
    EXPECT_EQ(8u, group_controls(list, false).at("").at("f").size());   // and the radio without radios
}
