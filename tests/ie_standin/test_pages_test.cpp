// The test pages (tests/pages) load as the browser would show them. Each control is listed as a
// caller walking the model through COM finds it: the documents of accessible frames depth
// first, then the page; in each, INPUT then SELECT elements of document.all.
#include "tests/ie_standin/page_test_support.h"

using namespace ie_standin;
using namespace page_test;

namespace {

std::wstring last_segment(const std::wstring& url) { return url.substr(url.rfind(L'/') + 1); }

// "<type> <name or id> form=<form name or id, or -> <width>x<height> in <document's file>"
void list_document(IHTMLDocument2* d, std::vector<std::wstring>& out)
{
    bstr_owner url;
    ASSERT_EQ(S_OK, d->get_URL(&url));
    com_ptr<IHTMLElementCollection> all;
    ASSERT_EQ(S_OK, d->get_all(&all));
    for (const wchar_t* tag : { L"input", L"select" }) {
        com_ptr<IDispatch> disp;
        ASSERT_EQ(S_OK, all->tags(variant_owner::from_string(tag).in(), &disp));
        auto collection = disp.as<IHTMLElementCollection>();
        for (LONG i = 0, n = length(collection.get()); i < n; ++i) {
            auto e = item<IHTMLElement>(collection.get(), i);
            ASSERT_TRUE(e);
            std::wstring type = L"select";
            com_ptr<IHTMLFormElement> form;
            if (auto input = e.as<IHTMLInputElement>()) {
                bstr_owner t;
                ASSERT_EQ(S_OK, input->get_type(&t));
                type = t.str();
                ASSERT_EQ(S_OK, input->get_form(&form));
            } else if (auto select = e.as<IHTMLSelectElement>()) {
                ASSERT_EQ(S_OK, select->get_form(&form));
            }
            std::wstring name = string_attribute(e.get(), L"name");
            if (name == L"<none>")
                name = string_attribute(e.get(), L"id");
            std::wstring form_name = L"-";
            if (form) {
                form_name = string_attribute(form.get(), L"name");
                if (form_name == L"<none>")
                    form_name = string_attribute(form.get(), L"id");
            }
            LONG w = -1, h = -1;
            ASSERT_EQ(S_OK, e->get_offsetWidth(&w));
            ASSERT_EQ(S_OK, e->get_offsetHeight(&h));
            out.push_back(type + L" " + name + L" form=" + form_name + L" " + std::to_wstring(w) + L"x"
                          + std::to_wstring(h) + L" in " + last_segment(url.str()));
        }
    }
}

void list_frames(IHTMLDocument2* d, std::vector<std::wstring>& out)
{
    for (const auto& object : embedded_objects(d)) {
        auto frame = object.as<IWebBrowser2>();
        com_ptr<IDispatch> disp;
        if (!frame || frame->get_Document(&disp) != S_OK)
            continue;   // another site's frame refuses; nothing below it is reached
        auto inner = disp.as<IHTMLDocument2>();
        ASSERT_TRUE(inner);
        list_frames(inner.get(), out);
        list_document(inner.get(), out);
    }
}

std::vector<std::wstring> controls(document* d)
{
    std::vector<std::wstring> out;
    list_frames(doc2(d), out);
    list_document(doc2(d), out);
    return out;
}

std::wstring joined(const std::vector<std::wstring>& lines)
{
    std::wstring text;
    for (const auto& l : lines)
        text += l + L"\n";
    return text;
}

struct page_case {
    const wchar_t* page;
    std::vector<std::wstring> controls;
};

} // namespace

TEST_F(PageModelTest, TestPagesShowTheirControlsAsTheBrowserWould)
{
    const page_case cases[] = {
        { L"login_plain.html",
          { L"hidden csrf form=signin 0x0 in login_plain.html", L"text user form=signin 150x21 in login_plain.html",
            L"password pass form=signin 150x21 in login_plain.html",
            L"checkbox remember form=signin 13x13 in login_plain.html",
            L"submit go form=signin 75x23 in login_plain.html" } },
        { L"login_frame.html",
          { L"text q form=search 150x21 in frame_banner.html", L"submit <none> form=search 75x23 in frame_banner.html",
            L"text customer form=logon 150x21 in frame_login.html", L"password pin form=logon 150x21 in frame_login.html",
            L"submit logon form=logon 75x23 in frame_login.html" } },
        { L"login_frame_in_frame.html",
          { L"text customer form=logon 150x21 in frame_login.html", L"password pin form=logon 150x21 in frame_login.html",
            L"submit logon form=logon 75x23 in frame_login.html",
            L"text sitesearch form=- 150x21 in login_frame_in_frame.html" } },
        { L"controls_outside_form.html",
          { L"text member form=- 150x21 in controls_outside_form.html",
            L"password secret form=- 150x21 in controls_outside_form.html",
            L"button <none> form=- 75x23 in controls_outside_form.html",
            L"select language form=- 150x21 in controls_outside_form.html" } },
        { L"login_table_form.html",
          { L"text login form=webmail 150x21 in login_table_form.html",
            L"password passwd form=webmail 150x21 in login_table_form.html",
            L"image enter form=webmail 60x20 in login_table_form.html",
            L"text lookup form=- 150x21 in login_table_form.html" } },
        { L"hidden_controls.html",
          { L"hidden session form=f 0x0 in hidden_controls.html", L"text login form=f 150x21 in hidden_controls.html",
            L"password password form=f 150x21 in hidden_controls.html", L"text trap form=f 0x0 in hidden_controls.html",
            L"password trap_password form=f 0x0 in hidden_controls.html", L"text zero form=f 0x0 in hidden_controls.html",
            L"text flat form=f 150x0 in hidden_controls.html",
            L"password offscreen form=f 150x21 in hidden_controls.html",
            L"text ghost form=f 150x21 in hidden_controls.html", L"submit <none> form=f 75x23 in hidden_controls.html" } },
    };
    for (const auto& c : cases) {
        auto d = test_page(c.page);
        EXPECT_EQ(joined(c.controls), joined(controls(d.get()))) << narrow(c.page);
    }
}

TEST_F(PageModelTest, TestPagesKeepAnotherSitesFrameBehindARefusal)
{
    auto d = test_page(L"login_frame.html");
    ASSERT_EQ(2u, d->frames().size());
    browser* main = d->frames()[1];
    EXPECT_EQ(L"https://www.example.com/frame_login.html", main->current_document()->url());
    ASSERT_EQ(1u, main->current_document()->frames().size());
    browser* ad = main->current_document()->frames()[0];
    EXPECT_FALSE(ad->accessible());
    EXPECT_EQ(L"https://ads.fabrikam.net/frame_ad.html", ad->current_document()->url());
    EXPECT_TRUE(ad->current_document()->element_by_name(L"adpass"));   // there, but out of reach
}

TEST_F(PageModelTest, TestPagesHoldTheirLabelsChecksAndLists)
{
    auto labels = test_page(L"labels.html");
    // Table cells before the fields, LABEL elements with and without "for".
    EXPECT_EQ(L"User name:", labels->element_by_id(L"uname")->parent()->parent()->child(1)->as_element()->text_content());
    EXPECT_EQ(L"Password\u00A0*", labels->element_by_id(L"upass")->parent()->parent()->child(1)->as_element()->text_content());
    std::vector<std::wstring> fors;
    for (element* l : labels->elements(L"label"))
        fors.push_back(l->text_attribute(L"for"));
    EXPECT_EQ((std::vector<std::wstring>{ L"EMAIL", L"", L"", L"nowhere" }), fors);
    EXPECT_EQ(L"label", labels->element_by_id(L"account_no")->parent()->as_element()->tag());

    auto prefs = test_page(L"checks_radios_lists.html");
    struct state_case {
        const wchar_t* id;
        const wchar_t* value;   // "1"/"0" for boxes, the selected index for lists
    } const states[] = { { L"news", L"1" }, { L"offers", L"0" }, { L"m_password", L"1" }, { L"m_card", L"0" },
                         { L"m_phone", L"0" }, { L"country", L"2" }, { L"topics", L"1" }, { L"size", L"-1" },
                         { L"empty", L"-1" }, { L"region", L"-1" } };
    for (const auto& s : states) {
        element* e = prefs->element_by_id(s.id);
        ASSERT_TRUE(e) << narrow(s.id);
        std::wstring value;
        if (e->is(L"select")) {
            LONG index = -2;
            ASSERT_EQ(S_OK, static_cast<IHTMLSelectElement*>(e)->get_selectedIndex(&index));
            value = std::to_wstring(index);
        } else {
            VARIANT_BOOL checked = VARIANT_FALSE;
            ASSERT_EQ(S_OK, static_cast<IHTMLInputElement*>(e)->get_checked(&checked));
            value = checked == VARIANT_TRUE ? L"1" : L"0";
        }
        EXPECT_EQ(s.value, value) << narrow(s.id);
    }
    EXPECT_EQ(3u, prefs->element_by_id(L"region")->options().size());
}

TEST_F(PageModelTest, TheThousandControlPageFollowsItsPattern)
{
    auto d = test_page(L"thousand_controls.html");
    EXPECT_EQ(40u, d->elements(L"form").size());
    int kinds[4] = {};   // text, password, check box, list
    int checked = 0;
    for (int k = 0; k < 1000; ++k) {
        element* e = d->element_by_id(L"c" + std::to_wstring(k));
        ASSERT_TRUE(e) << k;
        const int i = k % 25;
        const int expected = i % 10 == 9 ? 3 : i % 7 == 6 ? 2 : i % 5 == 4 ? 1 : 0;
        const int actual = e->is(L"select") ? 3 : e->input_type() == L"checkbox" ? 2
                           : e->input_type() == L"password" ? 1 : 0;
        ASSERT_EQ(expected, actual) << k;
        ++kinds[actual];
        ASSERT_TRUE(e->form_owner()) << k;
        ASSERT_EQ(L"form" + std::to_wstring(k / 25), e->form_owner()->text_attribute(L"id")) << k;
        checked += e->has(L"checked");
    }
    EXPECT_EQ(680, kinds[0]);
    EXPECT_EQ(120, kinds[1]);
    EXPECT_EQ(120, kinds[2]);
    EXPECT_EQ(80, kinds[3]);
    EXPECT_EQ(0, checked);
    EXPECT_EQ(1000 - 80 + 40, length(tags(d.get(), L"input").get()));   // the controls and 40 submit buttons
    EXPECT_EQ(L"Field 3:", d->element_by_id(L"c3")->parent()->parent()->child(0)->as_element()->text_content());
}
