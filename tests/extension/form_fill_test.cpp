// Filling a recognised form with the agent's values and submitting it, read back from the page
// model's record of what the page saw.
#include "include_extension/Controls.h"

#include "support/text.h"
#include "tests/extension/fill_data.h"
#include "tests/extension/form_builder.h"
#include "tests/extension/page_fixture.h"
#include "trace/tracer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace ie_standin;

namespace {

using items_t = fill_items_t;

// The user and password fields of form "f" (ids u and p).
form_builder login_form()
{
    form_builder b;
    b.field("f.u.user").named("uid", "User name").field("f.p.pass").named("pwd", "Password");
    return b;
}

const items_t login_values = { { "uid", L"bob" }, { "pwd", L"pw-1" } };

struct posted_key {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

// Handles every waiting message of this thread, noting the key messages sent to the window.
std::vector<posted_key> pump_keys(HWND window)
{
    std::vector<posted_key> keys;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd == window && (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP))
            keys.push_back({ msg.message, msg.wParam, msg.lParam });
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return keys;
}

class FormFill : public PageTest {
protected:
    // The page shown in a tab with its windows, so that keys reach it.
    document* show(const std::string& html)
    {
        page_ = page(html);
        tab_ = browser::create();
        tab_->show(page_.get());
        windows_ = &tab_->create_windows();
        return page_.get();
    }
    void TearDown() override
    {
        pump_messages();
        if (tab_)
            tab_->show(nullptr);
        tab_ = nullptr;
        page_ = nullptr;
        PageTest::TearDown();
    }
    std::vector<std::wstring> log_lines() const
    {
        std::vector<std::wstring> lines = wsplit_to_vector(page_->log().text(), L"\n");
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
        return lines;
    }

    standin_ptr<browser> tab_;
    standin_ptr<document> page_;
    browser_windows* windows_ = nullptr;
};

} // namespace

TEST_F(FormFill, EveryFieldIsFocusedAndWrittenThenTheButtonClicked)
{
    document* d = show("<form id=f name=f>"
                       "<input id=u name=user><input type=password id=p name=pass>"
                       "<input type=checkbox id=keep name=keep>"
                       "<select id=realm name=realm><option>Staff</option><option>Guests</option></select>"
                       "<input type=submit id=go name=go value=Go></form>");
    iecontrols list(doc2(d));
    form_builder b = login_form();
    b.field("f.keep.keep", fieldtype_check).named("keep").field("f.realm.realm", fieldtype_list).named("realm");
    const items_t values = { { "uid", L"bob" }, { "pwd", L"pw-1" }, { "keep", L"1" }, { "realm", L"guests" } };

    EXPECT_EQ(S_OK, list.fill(b.form, fill_data(values, 1)));
    const std::vector<std::wstring> expected = {
        L"focus INPUT id=u name=user", L"value INPUT id=u name=user = bob",
        L"focus INPUT id=p name=pass", L"value INPUT id=p name=pass = pw-1",
        L"focus INPUT id=keep name=keep", L"checked INPUT id=keep name=keep = 1",
        L"focus SELECT id=realm name=realm", L"selected SELECT id=realm name=realm = 1",
        L"focus INPUT id=go name=go", L"click INPUT id=go name=go",
        L"submit FORM id=f name=f = INPUT id=go name=go",
    };
    EXPECT_EQ(expected, log_lines());
    EXPECT_TRUE(pump_keys(windows_->page()).empty());
}

TEST_F(FormFill, OnlySubmitProfileOneSubmits)
{
    for (int32_t submit : { 0, 2, -1 }) {
        document* d = show("<form id=f><input id=u name=user><input type=password id=p name=pass>"
                           "<input type=submit id=go></form>");
        iecontrols list(doc2(d));
        EXPECT_EQ(S_OK, list.fill(login_form().form, fill_data(login_values, submit))) << submit;
        EXPECT_EQ((std::vector<std::wstring>{ L"value INPUT id=u name=user = bob", L"value INPUT id=p name=pass = pw-1" }),
                  d->log().lines(page_event::set_value));
        EXPECT_TRUE(d->log().lines(page_event::click).empty()) << submit;
        EXPECT_TRUE(d->log().lines(page_event::submit).empty()) << submit;
        EXPECT_TRUE(pump_keys(windows_->page()).empty()) << submit;
    }
}

TEST_F(FormFill, AFieldWithoutItsValueOrControlEndsTheFill)
{
    const struct {
        const char* label;
        items_t values;
        const char* extra_field;   // a third field's full name, after the two
        std::vector<std::wstring> written;
        const wchar_t* unresolved;
    } cases[] = {
        { "no item for the password", { { "uid", L"bob" } }, nullptr, { L"value INPUT id=u name=user = bob" },
          L"'`I04`'unresolved field Password" },
        { "names differ in case", { { "UID", L"bob" }, { "pwd", L"x" } }, nullptr, {},
          L"'`I04`'unresolved field User name" },
        { "a field whose control is not on the page", login_values, "f.gone.gone",
          { L"value INPUT id=u name=user = bob", L"value INPUT id=p name=pass = pw-1" },
          L"'`I04`'unresolved field gone" },
    };
    for (const auto& c : cases) {
        tracetest::clear_recorded();
        document* d = show("<form id=f><input id=u name=user><input type=password id=p name=pass>"
                           "<input type=submit id=go></form>");
        iecontrols list(doc2(d));
        form_builder b = login_form();
        if (c.extra_field)
            b.field(c.extra_field).named("gone");
        EXPECT_EQ(E_FAIL, list.fill(b.form, fill_data(c.values, 1))) << c.label;
        EXPECT_EQ(c.written, d->log().lines(page_event::set_value)) << c.label;
        EXPECT_TRUE(traced('U', c.unresolved)) << c.label;
        EXPECT_TRUE(d->log().lines(page_event::click).empty()) << c.label;
        EXPECT_TRUE(pump_keys(windows_->page()).empty()) << c.label;
    }
}

TEST_F(FormFill, TheFirstItemOfANameWinsUnlessItsWriteFails)
{
    const items_t values = { { "uid", L"first" }, { "pwd", L"pw-1" }, { "uid", L"second" } };
    document* d = show("<form id=f><input id=u name=user><input type=password id=p name=pass></form>");
    iecontrols list(doc2(d));
    EXPECT_EQ(S_OK, list.fill(login_form().form, fill_data(values)));
    EXPECT_EQ(L"value INPUT id=u name=user = first", d->log().lines(page_event::set_value).front());

    d = show("<form id=f><input id=u name=user data-standin-fail='put_value*1'>"
             "<input type=password id=p name=pass></form>");
    iecontrols retried(doc2(d));
    EXPECT_EQ(S_OK, retried.fill(login_form().form, fill_data(values)));
    EXPECT_EQ(L"value INPUT id=u name=user = second", d->log().lines(page_event::set_value).front());

    // Every write of the name failing: the failure is the answer.
    d = show("<form id=f><input id=u name=user data-standin-fail='put_value=E_ACCESSDENIED'>"
             "<input type=password id=p name=pass></form>");
    iecontrols refused(doc2(d));
    EXPECT_EQ(E_ACCESSDENIED, refused.fill(login_form().form, fill_data(values)));
    EXPECT_TRUE(d->log().lines(page_event::set_value).empty());
}

TEST_F(FormFill, ACheckboxIsCheckedOnlyForOne)
{
    const struct {
        const wchar_t* value;
        const char* initially;
        const wchar_t* expected;
    } cases[] = {
        { L"1", "", L"1" },       { L"1", "checked", L"1" }, { L"true", "checked", L"0" },
        { L"yes", "checked", L"0" }, { L"01", "checked", L"0" }, { L"", "checked", L"0" }, { L"0", "", L"0" },
    };
    for (const auto& c : cases) {
        document* d = show(std::string("<form id=f><input type=checkbox id=k name=keep ") + c.initially + "></form>");
        iecontrols list(doc2(d));
        form_builder b;
        b.field("f.k.keep", fieldtype_check).named("keep");
        EXPECT_EQ(S_OK, list.fill(b.form, fill_data({ { "keep", c.value } }))) << narrow(c.value);
        EXPECT_EQ(std::vector<std::wstring>{ std::wstring(L"checked INPUT id=k name=keep = ") + c.expected },
                  d->log().lines(page_event::set_checked))
            << narrow(c.value);
    }
}

TEST_F(FormFill, AListSelectsTheOptionOfThatTextInAnyCase)
{
    const struct {
        const char* label;
        const char* options;
        const wchar_t* value;
        std::vector<std::wstring> selected;   // the selection writes the page saw
    } cases[] = {
        { "another case", "<option>Staff<option>Guests", L"gUESTS", { L"selected SELECT id=l name=realm = 1" } },
        { "letters beyond ASCII", "<option>Staff<option>\u00c9quipe", L"\u00e9QUIPE",
          { L"selected SELECT id=l name=realm = 1" } },
        { "already chosen", "<option>Staff<option>Guests", L"staff", {} },
        { "no option has it: no selection", "<option>Staff<option>Guests", L"Admins",
          { L"selected SELECT id=l name=realm = -1" } },
        { "an empty value matches nothing", "<option>Staff<option>", L"", { L"selected SELECT id=l name=realm = -1" } },
        { "an unreadable option is passed over",
          "<option data-standin-fail='get_text'>Guests<option>Guests", L"guests",
          { L"selected SELECT id=l name=realm = 1" } },
        { "no options", "", L"Staff", {} },
    };
    for (const auto& c : cases) {
        document* d = show(std::string("<form id=f><select id=l name=realm>") + c.options + "</select></form>");
        iecontrols list(doc2(d));
        ASSERT_EQ(1u, list.controls.size()) << c.label;
        form_builder b;
        b.field("f.l.realm", fieldtype_list).named("realm");
        EXPECT_EQ(S_OK, list.fill(b.form, fill_data({ { "realm", c.value } }))) << c.label;
        EXPECT_EQ(c.selected, d->log().lines(page_event::set_selected)) << c.label;
        EXPECT_EQ(std::vector<std::wstring>{ L"focus SELECT id=l name=realm" }, d->log().lines(page_event::focus))
            << c.label;
    }
}

TEST_F(FormFill, KindsThatTakeNoValueAreWrittenWithNothing)
{
    document* d = show("<form id=f><input id=u name=user><input type=password id=p name=pass></form>");
    iecontrols list(doc2(d));
    ASSERT_EQ(2u, list.controls.size());
    // A radio takes the item of its name but writes nothing; a button, or a control of no kind,
    // needs no item at all.
    for (int32_t kind : { controlkind_radio, controlkind_button, controlkind_unknown, controlkind_pane }) {
        list.controls[0].kind = kind;
        d->log().clear();
        const items_t values = kind == controlkind_radio ? login_values : items_t{ { "pwd", L"pw-1" } };
        EXPECT_EQ(S_OK, list.fill(login_form().form, fill_data(values))) << kind;
        EXPECT_EQ(std::vector<std::wstring>{ L"value INPUT id=p name=pass = pw-1" },
                  d->log().lines(page_event::set_value))
            << kind;
    }
}

TEST_F(FormFill, WhichButtonIsClicked)
{
    const struct {
        const char* label;
        const char* inside;    // after the two fields, inside the form
        const char* outside;   // after the form
        const wchar_t* clicked;   // null: Enter is pressed instead
    } cases[] = {
        { "submit after a button", "<input type=button id=b1><input type=submit id=s1>", "", L"INPUT id=s1" },
        { "submit before a button", "<input type=submit id=s1><input type=button id=b1>", "", L"INPUT id=s1" },
        { "an image", "<input type=image id=i1>", "", L"INPUT id=i1" },
        { "type in capitals", "<input type=SUBMIT id=s1>", "", L"INPUT id=s1" },
        { "one plain button", "<input type=button id=b1>", "", L"INPUT id=b1" },
        { "two buttons, then a submit", "<input type=button id=b1><input type=button id=b2><input type=submit id=s1>",
          "", L"INPUT id=s1" },
        { "two submits", "<input type=submit id=s1><input type=submit id=s2>", "", nullptr },
        { "a submit and an image", "<input type=submit id=s1><input type=image id=i1>", "", nullptr },
        { "two buttons", "<input type=button id=b1><input type=button id=b2>", "", nullptr },
        { "three buttons", "<input type=button id=b1><input type=button id=b2><input type=button id=b3>", "",
          nullptr },
        { "the submit of another form", "", "<form id=g><input type=submit id=s9></form>", nullptr },
        { "a submit of no width", "<input type=submit id=s1 data-standin-box='5 5 0 20'>", "", nullptr },
        { "a submit of no height", "<input type=submit id=s1 data-standin-box='5 5 60 0'>", "", nullptr },
        { "a hidden second submit does not count",
          "<input type=submit id=s1><input type=submit id=s2 style='display:none'>", "", L"INPUT id=s1" },
        { "a submit whose type cannot be read", "<input type=submit id=s1 data-standin-fail='get_type'>", "",
          nullptr },
        { "a submit whose form cannot be read", "<input type=submit id=s1 data-standin-fail='get_form'>", "",
          nullptr },
        { "a reset is no button", "<input type=reset id=r1>", "", nullptr },
        { "a submit that cannot take the focus is clicked all the same",
          "<input type=submit id=s1 data-standin-fail='IHTMLControlElement'>", "", L"INPUT id=s1" },
    };
    for (const auto& c : cases) {
        document* d = show(std::string("<form id=f><input id=u name=user><input type=password id=p name=pass>")
                           + c.inside + "</form>" + c.outside);
        iecontrols list(doc2(d));
        EXPECT_EQ(S_OK, list.fill(login_form().form, fill_data(login_values, 1))) << c.label;
        // The click happens at once; the keys wait for the message loop, where the page may
        // go on to click a button of its own.
        const std::vector<std::wstring> clicks = d->log().lines(page_event::click);
        const std::vector<posted_key> keys = pump_keys(windows_->page());
        if (c.clicked) {
            EXPECT_EQ(std::vector<std::wstring>{ std::wstring(L"click ") + c.clicked }, clicks) << c.label;
            EXPECT_TRUE(keys.empty()) << c.label;
        } else {
            EXPECT_TRUE(clicks.empty()) << c.label;
            EXPECT_EQ(2u, keys.size()) << c.label;
        }
    }
}

TEST_F(FormFill, EnterGoesToThePasswordFieldElseTheLastTextField)
{
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(VK_RETURN, 0)) << 16;
    const struct {
        const char* label;
        const char* html;
        const char* fields[3];
        const wchar_t* entry;
    } cases[] = {
        { "user and password", "<input id=u name=user><input type=password id=p name=pass>",
          { "f.u.user", "f.p.pass", nullptr }, L"INPUT id=p name=pass" },
        { "a text after the password", "<input type=password id=p name=pass><input id=u name=user>",
          { "f.p.pass", "f.u.user", nullptr }, L"INPUT id=p name=pass" },
        { "text fields only", "<input id=u name=user><input id=e name=extra>", { "f.u.user", "f.e.extra", nullptr },
          L"INPUT id=e name=extra" },
    };
    for (const auto& c : cases) {
        document* d = show(std::string("<form id=f>") + c.html + "</form>");
        iecontrols list(doc2(d));
        form_builder b;
        items_t values;
        for (const char* f : c.fields)
            if (f) {
                b.field(f).named(f);
                values.push_back({ f, L"v" });
            }
        EXPECT_EQ(S_OK, list.fill(b.form, fill_data(values, 1))) << c.label;
        EXPECT_EQ(std::wstring(L"focus ") + c.entry, d->log().lines(page_event::focus).back()) << c.label;

        const std::vector<posted_key> keys = pump_keys(windows_->page());
        ASSERT_EQ(2u, keys.size()) << c.label;
        EXPECT_EQ(static_cast<UINT>(WM_KEYDOWN), keys[0].message);
        EXPECT_EQ(static_cast<WPARAM>(VK_RETURN), keys[0].wparam);
        EXPECT_EQ(scan | 1, keys[0].lparam);
        EXPECT_EQ(static_cast<UINT>(WM_KEYUP), keys[1].message);
        EXPECT_EQ(static_cast<WPARAM>(VK_RETURN), keys[1].wparam);
        EXPECT_EQ(static_cast<LPARAM>(scan | 1 | 0xC0000000u), keys[1].lparam);
        EXPECT_EQ((std::vector<std::wstring>{ std::wstring(L"keydown ") + c.entry + L" = 13" }),
                  d->log().lines(page_event::keydown))
            << c.label;
    }
}

TEST_F(FormFill, EnterInAFrameGoesToThePageWindow)
{
    page_set site;
    site.add(L"https://bank.example/frame.html",
             "<form id=f><input id=u name=user><input type=password id=p name=pass></form>")
        .add(L"https://bank.example/login", "<p>Welcome</p><iframe src=frame.html></iframe>");
    page_ = load_page(site, L"https://bank.example/login");
    tab_ = browser::create();
    tab_->show(page_.get());
    windows_ = &tab_->create_windows();
    iecontrols list(doc2(page_.get()));
    ASSERT_EQ(2u, list.controls.size());

    EXPECT_EQ(S_OK, list.fill(login_form().form, fill_data(login_values, 1)));
    EXPECT_EQ(2u, pump_keys(windows_->page()).size());
    const std::vector<std::wstring> keys = page_->log().lines(page_event::keydown);
    ASSERT_EQ(1u, keys.size());
    EXPECT_EQ(L"keydown INPUT id=p name=pass = 13", keys[0]);
    EXPECT_EQ(L"https://bank.example/frame.html", page_->log().events().back().url);
}

TEST_F(FormFill, NothingToSubmitWithIsRefused)
{
    const struct {
        const char* label;
        const char* html;
        bool windows;
        const char* fail_document;   // injected into the page's document calls
        const char* error;
    } cases[] = {
        { "no text or password field filled", "<input type=checkbox id=k name=keep>", true, nullptr,
          "no document to submit" },
        { "no page window", "<input id=u name=user>", false, nullptr, "no hwndDoc2TopLevel" },
        { "the window refused", "<input id=u name=user>", true, "GetWindow", "no hwndDoc2TopLevel" },
        { "the top-level document cannot be found", "<input id=u name=user>", true, "IServiceProvider",
          "no cpdoc2TopLevel" },
    };
    for (const auto& c : cases) {
        tracetest::clear_recorded();
        page_ = page(std::string("<form id=f>") + c.html + "</form>");
        tab_ = browser::create();
        tab_->show(page_.get());
        windows_ = c.windows ? &tab_->create_windows() : nullptr;
        iecontrols list(doc2(page_.get()));
        if (c.fail_document)
            page_->faults().parse(utf8_to_wide(c.fail_document));
        form_builder b;
        b.field(list.controls[0].m_esName == L"keep" ? "f.k.keep" : "f.u.user",
                list.controls[0].kind == controlkind_check ? fieldtype_check : fieldtype_edit)
            .named("x");
        EXPECT_EQ(E_POINTER, list.fill(b.form, fill_data({ { "x", L"1" } }, 1))) << c.label;
        EXPECT_TRUE(traced('E', utf8_to_wide(c.error))) << c.label;
        EXPECT_TRUE(page_->log().lines(page_event::click).empty()) << c.label;
        if (windows_) {
            EXPECT_TRUE(pump_keys(windows_->page()).empty()) << c.label;
        }
        page_->faults().clear();
    }
}

TEST_F(FormFill, TheSelectedFormIsFilled)
{
    document* d = show("<form id=f><input id=u name=user><input type=password id=p name=pass></form>");
    iecontrols list(doc2(d));
    manifest_t manifest;
    manifest.forms.push_back(form_t());   // a form that names nothing on this page
    manifest.forms.back().fields.push_back(field_t());
    manifest.forms.push_back(login_form().form);

    manifest.selectedform = -1;
    EXPECT_EQ(E_POINTER, list.send(manifest, fill_data(login_values)));
    EXPECT_TRUE(traced('E', L"no current form"));
    manifest.selectedform = 2;   // past the end: a form without fields
    EXPECT_EQ(E_FAIL, list.send(manifest, fill_data(login_values)));
    EXPECT_TRUE(d->log().events().empty());

    tracetest::clear_recorded();
    tracecore::trace_category_mask = 0x400;
    manifest.selectedform = 0;   // no fillable field at all
    EXPECT_EQ(E_FAIL, list.send(manifest, fill_data(login_values)));
    EXPECT_TRUE(traced('U', L"'`I04`'ns = 0x80004005"));

    manifest.selectedform = 1;
    EXPECT_EQ(S_OK, list.send(manifest, fill_data(login_values, 1)));
    EXPECT_EQ(2u, d->log().lines(page_event::set_value).size());
    EXPECT_TRUE(traced('U', L"simulating VK_RETURN"));
    EXPECT_TRUE(traced('U', L"'`I08`'done rv = 0x0"));
}

TEST_F(FormFill, NoValueReachesTheTrace)
{
    tracecore::trace_category_mask = 0xFFFFFFFF;
    document* d = show("<form id=f><input id=u name=user><input type=password id=p name=pass>"
                       "<select id=l name=realm><option>Staff<option>Secret-Realm</select></form>");
    iecontrols list(doc2(d));
    form_builder b = login_form();
    b.field("f.l.realm", fieldtype_list).named("realm");
    const items_t values = { { "uid", L"Alice-Name" }, { "pwd", L"Pass-Word" }, { "realm", L"secret-realm" } };
    EXPECT_EQ(S_OK, list.fill(b.form, fill_data(values, 1)));
    pump_keys(windows_->page());
    iecontrols again(doc2(d));   // what the page shows now, traced once more
    EXPECT_TRUE(traced('U', L"Sent value for <psw> dipsname '', path = [sid]"));
    for (const auto& r : tracetest::recorded())
        for (const wchar_t* secret : { L"Alice-Name", L"Pass-Word", L"Secret-Realm", L"secret-realm" })
            EXPECT_EQ(std::wstring::npos, r.text.find(secret)) << narrow(r.text);
}
