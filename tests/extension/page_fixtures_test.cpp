// What enumeration and the label search find on the saved test pages (tests/pages).
#include "include_extension/Controls.h"

#include "tests/extension/page_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ie_standin;

namespace {

struct seen_control {
    int32_t kind;
    std::string name, id, label, form, frame;

    bool operator==(const seen_control& o) const
    {
        return kind == o.kind && name == o.name && id == o.id && label == o.label && form == o.form && frame == o.frame;
    }
};

void PrintTo(const seen_control& c, std::ostream* out)
{
    *out << controlkind_name(c.kind) << " name=" << c.name << " id=" << c.id << " label='" << c.label
         << "' form=" << c.form << " frame=" << c.frame;
}

std::vector<seen_control> seen_on(const std::wstring& page_name)
{
    auto d = test_page(page_name);
    iecontrols list(doc2(d.get()));
    controllist_t copy(list, "");
    std::vector<seen_control> seen;
    for (std::size_t i = 0; i < list.controls.size(); ++i) {
        const ffcontrol& c = list.controls[i];
        seen.push_back({ c.kind, narrow(c.m_esName), narrow(c.m_esId), copy.controls[i].displayname, c.form,
                         c.parent });
    }
    return seen;
}

const std::string site = "https://www.example.com/";

} // namespace

TEST_F(PageTest, SavedPagesAsEnumerationSeesThem)
{
    const struct {
        const wchar_t* page;
        std::vector<seen_control> controls;
    } cases[] = {
        { L"login_plain.html",
          { { controlkind_edit, "user", "user", "E-mail address", "signin", "" },
            { controlkind_psw, "pass", "pass", "Password", "signin", "" },
            { controlkind_check, "remember", "remember", "Keep me signed in", "signin", "" } } },
        // Frames first, the cross-site advertisement inside the login frame left out.
        { L"login_frame.html",
          { { controlkind_edit, "q", "", "", "search", site + "frame_banner.html" },
            { controlkind_edit, "customer", "customer", "Customer number:", "logon", site + "frame_login.html" },
            { controlkind_psw, "pin", "pin", "PIN:", "logon", site + "frame_login.html" } } },
        // The page's own field comes after its frames; its label runs back into the page title.
        { L"login_frame_in_frame.html",
          { { controlkind_edit, "customer", "customer", "Customer number:", "logon", site + "frame_login.html" },
            { controlkind_psw, "pin", "pin", "PIN:", "logon", site + "frame_login.html" },
            { controlkind_edit, "sitesearch", "sitesearch", "Intranet portal News People", "", "" } } },
        { L"controls_outside_form.html",
          { { controlkind_edit, "", "member", "Member name", "", "" },
            { controlkind_psw, "", "secret", "Secret word", "", "" },
            { controlkind_list, "language", "language", "Not a member? Join now", "", "" } } },
        { L"labels.html",
          { { controlkind_edit, "uname", "uname", "User name:", "account", "" },
            { controlkind_psw, "upass", "upass", "Pass word", "account", "" },
            { controlkind_edit, "email", "email", "Your e-mail address", "account", "" },
            { controlkind_edit, "account_no", "account_no", "Account number", "account", "" },
            // A check box reads on to the next stop node, past the paragraph's end.
            { controlkind_check, "stay", "stay", "Stay signed in Nothing has this id Branch", "account", "" },
            { controlkind_edit, "branch", "branch", "Stay signed in Nothing has this id Branch", "account", "" } } },
        // Hidden, undisplayed, zero-size and flat controls are left out; off-screen ones stay.
        { L"hidden_controls.html",
          { { controlkind_edit, "login", "login", "", "f", "" },
            { controlkind_psw, "password", "password", "", "f", "" },
            { controlkind_psw, "offscreen", "offscreen", "", "f", "" },
            { controlkind_edit, "ghost", "ghost", "", "f", "" } } },
        // Radios are never classified; lists come after the check boxes.
        { L"checks_radios_lists.html",
          { { controlkind_check, "news", "news", "Newsletter", "prefs", "" },
            { controlkind_check, "offers", "offers", "Special offers Sign-in method", "prefs", "" },
            { controlkind_list, "country", "country", "Country", "prefs", "" },
            { controlkind_list, "topics", "topics", "", "prefs", "" },
            { controlkind_list, "size", "size", "", "prefs", "" },
            { controlkind_list, "empty", "empty", "", "prefs", "" },
            { controlkind_list, "region", "region", "", "prefs", "" } } },
        // A form opened inside a table keeps the rows' controls.
        { L"login_table_form.html",
          { { controlkind_edit, "login", "", "Login", "webmail", "" },
            { controlkind_psw, "passwd", "", "Password", "webmail", "" },
            { controlkind_edit, "lookup", "", "", "", "" } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.controls, seen_on(c.page)) << narrow(c.page);
}

TEST_F(PageTest, ListsOnTheSavedPages)
{
    auto d = test_page(L"checks_radios_lists.html");
    iecontrols list(doc2(d.get()));
    ASSERT_EQ(7u, list.controls.size());
    EXPECT_EQ("1", list.controls[0].value);
    EXPECT_EQ("0", list.controls[1].value);
    EXPECT_EQ((std::vector<std::string>{ "Choose one", "Germany", "France", "Italy" }), list.controls[2].options);
    EXPECT_EQ("France", list.controls[2].value);
    EXPECT_TRUE(list.controls[3].options.empty());   // multiple
    EXPECT_EQ((std::vector<std::string>{ "Oslo", "Bergen", "Kristiansand" }), list.controls[6].options);
    EXPECT_EQ("", list.controls[6].value);   // nothing chosen

    auto outside = test_page(L"controls_outside_form.html");
    iecontrols languages(doc2(outside.get()));
    ASSERT_EQ(3u, languages.controls.size());
    EXPECT_EQ("Fran\xC3\xA7" "ais", languages.controls[2].value);
}

TEST_F(PageTest, TheThousandControlPage)
{
    auto d = test_page(L"thousand_controls.html");
    iecontrols list(doc2(d.get()));
    controllist_t copy(list, site + "thousand_controls.html");
    ASSERT_EQ(1000u, copy.controls.size());

    // Control k is in form k / 25; by i = k % 25 a list (i % 10 == 9), a check box (i % 7 == 6), a
    // password (i % 5 == 4) or a text field. Inputs come in page order, then the lists.
    auto kind_of = [](int k) {
        const int i = k % 25;
        return i % 10 == 9 ? controlkind_list
               : i % 7 == 6 ? controlkind_check
               : i % 5 == 4 ? controlkind_psw
                            : controlkind_edit;
    };
    std::vector<int> order;
    for (int k = 0; k < 1000; ++k)
        if (kind_of(k) != controlkind_list)
            order.push_back(k);
    for (int k = 0; k < 1000; ++k)
        if (kind_of(k) == controlkind_list)
            order.push_back(k);

    // The name table as the paths intern into it: scheme, then each control's full name and form.
    std::vector<std::string> table = { "101" };
    auto index_of = [&table](const std::string& text) {
        const auto at = std::find(table.begin(), table.end(), text);
        if (at != table.end())
            return static_cast<unsigned>(at - table.begin());
        table.push_back(text);
        return static_cast<unsigned>(table.size() - 1);
    };
    for (std::size_t n = 0; n < order.size(); ++n) {
        const int k = order[n];
        const std::string id = "c" + std::to_string(k), form = "form" + std::to_string(k / 25);
        const unsigned full = index_of(form + "." + id + "." + id);
        const unsigned form_index = index_of(form);
        char path[40];
        snprintf(path, sizeof path, "[sid]0.%x.%x..", full, form_index);
        const ffcontrolinfo& c = copy.controls[n];
        ASSERT_EQ(kind_of(k), c.kind) << k;
        EXPECT_EQ(path, c.path) << k;
        EXPECT_EQ(form, c.form) << k;
        EXPECT_EQ(kind_of(k) == controlkind_check ? "Option " + std::to_string(k) : "Field " + std::to_string(k) + ":",
                  c.displayname)
            << k;
        if (kind_of(k) == controlkind_list) {
            EXPECT_EQ("two", c.value) << k;
        }
    }
    EXPECT_EQ(table, list.nametable.entries());
}
