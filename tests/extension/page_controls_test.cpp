// The controls of pages built by the page model: classification, enumeration across frames,
// failures of single elements and documents, and the values that are never read.
#include "include_extension/Controls.h"

#include "tests/extension/page_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ie_standin;

namespace {

struct expected_control {
    const char* name;
    int32_t kind;
    const char* path;
    const char* form;
    const char* value;
    std::vector<std::string> options;
};

void expect_controls(const iecontrols& list, const std::vector<expected_control>& expected)
{
    ASSERT_EQ(expected.size(), list.controls.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ffcontrol& c = list.controls[i];
        const expected_control& e = expected[i];
        EXPECT_EQ(utf8_to_wide(e.name), c.m_esName) << i;
        EXPECT_EQ(e.kind, c.kind) << e.name;
        EXPECT_EQ(e.path, c.path) << e.name;
        EXPECT_EQ(e.form, c.form) << e.name;
        EXPECT_EQ(e.value, c.value) << e.name;
        EXPECT_EQ(e.options, c.options) << e.name;
        EXPECT_NE(-1, c.memid) << e.name;
    }
}

} // namespace

TEST_F(PageTest, EachControlGetsItsKindValueAndPath)
{
    auto d = page("<form name=login>"
                  "<input type=PassWord name=pw value=secret-value>"
                  "<input type=text name=user value=bob>"
                  "<input name=notype>"
                  "<input type=checkbox name=keep checked>"
                  "<input type=checkbox name=nokeep>"
                  "<input type=email name=mail><input type=hidden name=h><input type=submit name=go>"
                  "<input type=radio name=r><input type=button name=b>"
                  "<select name=lang><option>en<option selected>de</select>"
                  "<select name=multi multiple><option>a<option selected>b</select>"
                  "<textarea name=ta></textarea><button name=bt>x</button>"
                  "</form>");
    iecontrols list(doc2(d.get()));
    // INPUT elements first, then SELECT elements; the name table grows as the paths are made.
    expect_controls(list, {
        { "pw", controlkind_psw, "[sid]0.1.2..", "login", "", {} },
        { "user", controlkind_edit, "[sid]0.3.2..", "login", "bob", {} },
        { "notype", controlkind_edit, "[sid]0.4.2..", "login", "", {} },   // the browser's default type
        { "keep", controlkind_check, "[sid]0.5.2..", "login", "1", {} },
        { "nokeep", controlkind_check, "[sid]0.6.2..", "login", "0", {} },
        { "lang", controlkind_list, "[sid]0.7.2..", "login", "de", { "en", "de" } },
        { "multi", controlkind_list, "[sid]0.8.2..", "login", "", {} },
    });
    EXPECT_EQ((std::vector<std::string>{ "101", "login..pw", "login", "login..user", "login..notype", "login..keep",
                                         "login..nokeep", "login..lang", "login..multi" }),
              list.nametable.entries());

    // The password's value is never read; the kind is kept on every listed element.
    EXPECT_EQ(0, d->element_by_name(L"pw")->faults().calls(L"get_value"));
    for (const wchar_t* name : { L"pw", L"user", L"keep", L"lang" })
        EXPECT_EQ(VT_I4, d->element_by_name(name)->get(COOKIE_IECONTROLTYPE).vt()) << narrow(name);
    EXPECT_FALSE(d->element_by_name(L"mail")->has(COOKIE_IECONTROLTYPE));
}

TEST_F(PageTest, FormNamesPathsAndControlsOutsideAnyForm)
{
    auto d = page("<form id=byid><input id=a></form>"
                  "<form name='f.x' id=ignored><input id=i name='a.b'></form>"
                  "<input id=loose>"
                  "<form name=twice><input id=t name=n><input id=t name=n></form>");
    iecontrols list(doc2(d.get()));
    expect_controls(list, {
        { "", controlkind_edit, "[sid]0.1.2..", "byid", "", {} },
        { "a.b", controlkind_edit, "[sid]0.3.4..", "f.x", "", {} },
        { "", controlkind_edit, "[sid]0.5...", "", "", {} },
        { "n", controlkind_edit, "[sid]0.6.7..", "twice", "", {} },   // same name and id: same path
        { "n", controlkind_edit, "[sid]0.6.7..", "twice", "", {} },
    });
    EXPECT_EQ("f_x.i.a_b", list.nametable.lookup(3));
    EXPECT_EQ(".loose.", list.nametable.lookup(5));
    EXPECT_TRUE(traced('U', L"'`I04`'UNNAMED form <INPUT type=text name=\"\" id=\"loose\">"));
}

TEST_F(PageTest, InvisibleAndNamelessControlsAreLeftOut)
{
    auto d = page("<input name=zero_width data-standin-box='8 8 0 21'>"
                  "<input name=zero_height data-standin-box='8 8 150 0'>"
                  "<input name=undisplayed style='display:none'>"
                  "<div style='display:none'><input name=inside_hidden></div>"
                  "<input name=offscreen data-standin-box='-2000 -2000 150 21'>"
                  "<input name=unmeasured data-standin-fail='get_offsetWidth'>"
                  "<input name=height_unknown data-standin-fail='get_offsetHeight'>"
                  "<input id=nameless_helper><input value=nameless>");
    iecontrols list(doc2(d.get()));
    std::vector<std::wstring> names;
    for (const ffcontrol& c : list.controls)
        names.push_back(c.m_esName.empty() ? c.m_esId : c.m_esName);
    EXPECT_EQ((std::vector<std::wstring>{ L"offscreen", L"unmeasured", L"height_unknown", L"nameless_helper" }), names);

    for (const wchar_t* name : { L"zero_width", L"zero_height", L"undisplayed", L"inside_hidden" })
        EXPECT_FALSE(d->element_by_name(name)->has(COOKIE_IECONTROLTYPE)) << narrow(name);
    // A visible control without name or id is dropped, but known to the focus rule.
    auto inputs = d->elements(L"input");
    ASSERT_FALSE(inputs.empty());
    hvcom::variant_owner kind = inputs.back()->get(COOKIE_IECONTROLTYPE);
    ASSERT_EQ(VT_I4, kind.vt());
    EXPECT_EQ(controlkind_edit, V_I4(kind.ptr()));
}

TEST_F(PageTest, ListsAndTheirChosenOption)
{
    auto d = page("<select name=none data-standin-selected=-1><option>a<option>b</select>"
                  "<select name=dropdown><option>first<option>second</select>"
                  "<select name=empty></select>"
                  "<select name=badoption><option>ok<option data-standin-fail='get_text'>bad<option selected>last"
                  "</select>"
                  "<select name=unknown_multiple data-standin-fail='get_multiple'><option>x</select>");
    iecontrols list(doc2(d.get()));
    expect_controls(list, {
        { "none", controlkind_list, "[sid]0.1...", "", "", { "a", "b" } },
        { "dropdown", controlkind_list, "[sid]0.2...", "", "first", { "first", "second" } },
        { "empty", controlkind_list, "[sid]0.3...", "", "", {} },
        { "badoption", controlkind_list, "[sid]0.4...", "", "last", { "ok", "last" } },
        { "unknown_multiple", controlkind_list, "[sid]0.5...", "", "", {} },
    });
}

TEST_F(PageTest, FramesComeFirstDepthFirstThenThePage)
{
    page_set site;
    site.add(L"https://bank.example/a.html", "<input name=a><iframe src=a1.html></iframe>")
        .add(L"https://bank.example/a1.html", "<input name=a1>")
        .add(L"https://bank.example/b.html", "<input name=b>")
        .add(L"https://other.example/x.html", "<input name=foreign><iframe src=https://bank.example/b.html>")
        .add(L"https://bank.example/login",
             "<input name=top><iframe src=a.html></iframe><iframe src=https://other.example/x.html></iframe>"
             "<object></object><iframe src=b.html></iframe><select name=top_list></select>");
    auto d = load_page(site, L"https://bank.example/login");
    iecontrols list(doc2(d.get()));
    std::vector<std::pair<std::wstring, std::string>> seen;
    for (const ffcontrol& c : list.controls)
        seen.emplace_back(c.m_esName, c.parent);
    const std::vector<std::pair<std::wstring, std::string>> expected = {
        { L"a", "https://bank.example/a.html" },  { L"a1", "https://bank.example/a1.html" },
        { L"b", "https://bank.example/b.html" },  { L"top", "" },
        { L"top_list", "" },
    };
    EXPECT_EQ(expected, seen);
}

TEST_F(PageTest, OneBadElementOrDocumentNeverStopsTheEnumeration)
{
    page_set site;
    site.add(L"https://bank.example/f.html", "<html data-standin-document-fail='get_all'><input name=lost>")
        .add(L"https://bank.example/g.html", "<input name=framed>")
        .add(L"https://bank.example/login",
             "<iframe src=f.html></iframe><iframe src=g.html></iframe>"
             "<input name=no_type data-standin-fail='get_type'>"
             "<input name=no_interface data-standin-fail='IHTMLInputElement'>"
             "<input name=no_form data-standin-fail='get_form'>"
             "<input name=no_attributes data-standin-fail='getAttribute'>"
             "<input name=kind_not_stored data-standin-fail='setAttribute'>"
             "<input name=fine>");
    auto d = load_page(site, L"https://bank.example/login");
    iecontrols list(doc2(d.get()));
    std::vector<std::wstring> names;
    for (const ffcontrol& c : list.controls)
        names.push_back(c.m_esName);
    EXPECT_EQ((std::vector<std::wstring>{ L"framed", L"no_form", L"kind_not_stored", L"fine" }), names);
    EXPECT_TRUE(traced('E', L"null get_all"));
    EXPECT_TRUE(traced('E', L"phtmlelement->setAttribute"));
    EXPECT_TRUE(traced_failure(L"Controls", L"input->get_type(&type)"));

    // Without IOleContainer only the frames are missing.
    auto alone = page("<html data-standin-document-fail='IOleContainer'><iframe src=g.html></iframe><input name=own>");
    iecontrols own(doc2(alone.get()));
    ASSERT_EQ(1u, own.controls.size());
    EXPECT_EQ(L"own", own.controls[0].m_esName);
    EXPECT_TRUE(traced('E', L"no cpolecontainer"));
}

TEST_F(PageTest, APageWithoutControls)
{
    auto d = page("<p>Nothing to fill here</p>");
    iecontrols list(doc2(d.get()));
    EXPECT_TRUE(list.controls.empty());
    EXPECT_TRUE(list.nametable.empty());
    controllist_t copy(list, "https://bank.example/login");
    EXPECT_TRUE(copy.controls.empty());
    EXPECT_FALSE(copy.haspassword());
}

TEST_F(PageTest, StoredKindsAndTheVisibilityRule)
{
    auto d = page("<input id=known><div id=plain></div><input id=tiny data-standin-box='1 1 0 5'>");
    IHTMLElement* known = el(d->element_by_id(L"known"));
    EXPECT_EQ(0, CIEControl::getStoredType(known));
    iecontrols list(doc2(d.get()));
    EXPECT_EQ(controlkind_edit, CIEControl::getStoredType(known));
    EXPECT_EQ(0, CIEControl::getStoredType(el(d->element_by_id(L"plain"))));
    d->element_by_id(L"plain")->set(COOKIE_IECONTROLTYPE, L"2");   // a page script's text is no kind
    EXPECT_EQ(0, CIEControl::getStoredType(el(d->element_by_id(L"plain"))));
    EXPECT_EQ(0, CIEControl::getStoredType(nullptr));

    EXPECT_TRUE(abs_element::getVisibility(known));
    EXPECT_FALSE(abs_element::getVisibility(el(d->element_by_id(L"tiny"))));
    EXPECT_TRUE(abs_element::getVisibility(el(d->element_by_id(L"plain"))));
}

TEST_F(PageTest, AThousandControlPage)
{
    // One table row per control with its label cell; every fourth a password, every fifth a check
    // box labelled after it, every seventh a list.
    std::string html = "<form name=login><table>";
    for (int i = 0; i < 1000; ++i) {
        const std::string n = std::to_string(i);
        html += "<tr><td>Field " + n + ":</td><td>";
        if (i % 7 == 6)
            html += "<select id=s" + n + " name=s" + n + "><option>a<option selected>b</select>";
        else if (i % 5 == 4)
            html += "<input type=checkbox id=c" + n + " name=c" + n + "> Remember " + n;
        else if (i % 4 == 3)
            html += "<input type=password id=p" + n + " name=p" + n + ">";
        else
            html += "<input id=t" + n + " name=t" + n + ">";
        html += "</td></tr>";
    }
    auto d = page(html + "</table></form>");
    iecontrols list(doc2(d.get()));
    controllist_t copy(list, "https://bank.example/login");
    ASSERT_EQ(1000u, copy.controls.size());

    // Inputs in page order first, then the lists; each full name is a new entry of the table.
    std::vector<int> order;
    for (int i = 0; i < 1000; ++i)
        if (i % 7 != 6)
            order.push_back(i);
    for (int i = 6; i < 1000; i += 7)
        order.push_back(i);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        const std::string n = std::to_string(i);
        const ffcontrolinfo& c = copy.controls[k];
        const int32_t kind = i % 7 == 6 ? controlkind_list
                             : i % 5 == 4 ? controlkind_check
                             : i % 4 == 3 ? controlkind_psw
                                          : controlkind_edit;
        const char* prefix = kind == controlkind_list    ? "s"
                             : kind == controlkind_check ? "c"
                             : kind == controlkind_psw   ? "p"
                                                         : "t";
        char path[32];
        snprintf(path, sizeof path, "[sid]0.%x.2..", static_cast<unsigned>(k == 0 ? 1 : k + 2));
        ASSERT_EQ(kind, c.kind) << i;
        EXPECT_EQ(path, c.path) << i;
        const uint32_t entry = static_cast<uint32_t>(k == 0 ? 1 : k + 2);
        EXPECT_EQ("login." + std::string(prefix) + n + "." + prefix + n, list.nametable.lookup(entry)) << i;
        EXPECT_EQ(kind == controlkind_check ? "Remember " + n : "Field " + n + ":", c.displayname) << i;
        EXPECT_EQ("https://bank.example/login", c.top);
    }
    EXPECT_TRUE(copy.haspassword());
}
