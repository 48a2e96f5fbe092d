// Which control of a page a manifest field names, whether a page holds a form, and where the
// control of a field is on the screen.
#include "include_extension/Controls.h"

#include "support/text.h"
#include "tests/extension/form_builder.h"
#include "tests/extension/page_fixture.h"
#include "tests/trace/recording_storage.h"
#include "trace/tracer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ie_standin;

namespace {

const char login_page[] = "<form name=login>"
                          "<input id=u1 name=user data-standin-box='10 20 150 21'>"
                          "<input id=u1 name=alias>"
                          "<input type=password id=p1 name=pass data-standin-fail='IAccessible'>"
                          "</form>"
                          "<input id=u1 name=user data-standin-box='5 6 7 8'>"
                          "<input id=q name=solo data-standin-fail='accLocation'>";

// The full name of the control a field finds, or "none".
std::string found(const iecontrols& list, const form_builder& b, std::size_t field)
{
    const ffcontrol* c = list.findcontrol(b.form.fields[field], b.names());
    return c ? wide_to_utf8(c->m_esName) + "@" + c->form : "none";
}

} // namespace

TEST_F(PageTest, FieldsFindTheirControls)
{
    auto d = page(login_page);
    iecontrols list(doc2(d.get()));
    form_builder b;
    b.field("login.u1.")             // form and id: the first control of form login with id u1
        .field("login.u1.user")      // exactly that control
        .field("login.u1.alias")
        .field("login.u1")           // no trailing '.': nothing has that full name
        .field("f.u1.user", fieldtype_edit, true, "x#hv#<;)lid=1")   // any form: id and name only
        .field("f.q.solo", fieldtype_edit, true, "#hv#<;)lid=")
        .field("login.p1.pass")
        .field(".u1.user")           // outside any form
        .field("other.u1.");
    const char* expected[] = { "user@login", "user@login", "alias@login", "none", "user@", "solo@",
                               "pass@login", "user@", "none" };
    for (std::size_t i = 0; i < b.form.fields.size(); ++i)
        EXPECT_EQ(expected[i], found(list, b, i)) << b.form.fields[i].path_ext;

    // The matching rule itself, one control against one field.
    const nametable_t names = b.names();
    EXPECT_TRUE(control_matches_field(list.nametable, b.form.fields[0], list.controls[1], names));
    EXPECT_FALSE(control_matches_field(list.nametable, b.form.fields[1], list.controls[1], names));
    EXPECT_FALSE(control_matches_field(list.nametable, b.form.fields[4], list.controls[0], names));
    EXPECT_TRUE(control_matches_field(list.nametable, b.form.fields[4], list.controls[3], names));

    // A path that does not decode names nothing.
    field_t broken = b.form.fields[1];
    for (const char* path : { "", "[sid]0.99...", "login.u1.user", "[xid]0.1..." }) {
        broken.path_ext = path;
        EXPECT_EQ(nullptr, list.findcontrol(broken, names)) << path;
    }
    EXPECT_EQ(nullptr, list.findcontrol(b.form.fields[1], nametable_t()));
}

TEST_F(PageTest, APageHoldsAFormWhenEveryFillableFieldHasItsControl)
{
    auto d = page(login_page);
    iecontrols list(doc2(d.get()));
    const struct {
        const char* label;
        form_builder form;
        bool held;
    } cases[] = {
        { "user and password", form_builder().field("login.u1.user").field("login.p1.pass", fieldtype_edit), true },
        { "a missing control", form_builder().field("login.u1.user").field("login.p9.pass"), false },
        { "an unused field may be missing",
          form_builder().field("login.u1.user").field("login.p9.pass", fieldtype_edit, false), true },
        { "buttons only", form_builder().field("login.u1.user", fieldtype_button), false },
        { "nothing in use", form_builder().field("login.u1.user", fieldtype_edit, false), false },
        { "a missing button does not count",
          form_builder().field("login.u1.user").field("login.go.", fieldtype_button), true },
        { "no fields", form_builder(), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.held, list.hasform(c.form.form)) << c.label;
}

TEST_F(PageTest, ScreenRectangleOfAField)
{
    auto d = page(login_page);
    iecontrols list(doc2(d.get()));
    form_builder b;
    b.field("login.u1.user").field(".u1.user").field("login.p1.pass").field(".q.solo").field("nowhere..");
    const struct {
        RECT rect;
        HRESULT result;
    } expected[] = {
        { { 10, 20, 160, 41 }, S_OK },
        { { 5, 6, 12, 14 }, S_OK },
        { { 0, 0, 0, 0 }, S_OK },       // no accessibility service
        { { 0, 0, 0, 0 }, S_OK },       // accLocation failed
        { { -1, -1, -1, -1 }, E_FAIL }, // no control: the rectangle stays as it was
    };
    const nametable_t names = b.names();
    for (std::size_t i = 0; i < b.form.fields.size(); ++i) {
        RECT rect = { -1, -1, -1, -1 };
        EXPECT_EQ(expected[i].result, list.controlrect(b.form.fields[i], names, rect)) << i;
        EXPECT_EQ(expected[i].rect.left, rect.left) << i;
        EXPECT_EQ(expected[i].rect.top, rect.top) << i;
        EXPECT_EQ(expected[i].rect.right, rect.right) << i;
        EXPECT_EQ(expected[i].rect.bottom, rect.bottom) << i;
    }
    EXPECT_TRUE(traced_failure(L"Controls", L"HPTR(cpaccDOMElement)") || traced('E', L"QueryService"));
}

TEST_F(PageTest, ButtonFieldsAreSkippedWithATrace)
{
    form_builder b;
    b.field("login.go.", fieldtype_button).field("login.u1.user", fieldtype_edit, false).field("login.u1.");
    tracecore::trace_category_mask = 0x100;
    EXPECT_FALSE(field_fillable(b.form.fields[0]));
    EXPECT_FALSE(field_fillable(b.form.fields[1]));
    EXPECT_TRUE(field_fillable(b.form.fields[2]));
    std::vector<std::wstring> lines;
    for (const auto& r : tracetest::recorded())
        lines.push_back(r.text);
    EXPECT_EQ(std::vector<std::wstring>{ L"'`I01`'IE field skipped: <button>, useit = 1, isbtn = 1, path = [sid]0.1..." },
              lines);
}

TEST_F(PageTest, FindingAControlAgreesWithTheMatchingRuleForEveryField)
{
    // Equal full names, controls without a name (whose full name ends with '.'), and the same id
    // in several forms and outside any form, in both orders.
    auto d = page("<form name=a><input id=u1 name=user><input id=u1><input id=u1 name=user><input id=p name=x>"
                  "</form><form name=b><input id=u1><input id=u1 name=user><input name=solo></form>"
                  "<input id=u1 name=user><input id=u1><input id=z.y name=w.v>");
    iecontrols list(doc2(d.get()));
    ASSERT_EQ(10u, list.controls.size());
    form_builder b;
    for (const char* name : { "a.u1.user", "a.u1.", "a.u1", "a.p.x", "a.p.", "b.u1.", "b.u1.user", "b..solo",
                              "b..", ".u1.user", ".u1.", ".z_y.w_v", ".z_y.", "c.u1.", "a..", "" })
        b.field(name);
    b.field("a.u1.user", fieldtype_edit, true, "#hv#<;)lid=");
    const nametable_t names = b.names();
    for (const field_t& field : b.form.fields) {
        // The rule, control by control, in list order.
        const ffcontrol* expected = nullptr;
        for (const ffcontrol& control : list.controls)
            if (control_matches_field(list.nametable, field, control, names)) {
                expected = &control;
                break;
            }
        EXPECT_EQ(expected, list.findcontrol(field, names)) << field.path_ext;
    }
    // A few of them, spelled out.
    EXPECT_EQ(&list.controls[0], list.findcontrol(b.form.fields[1], names));   // a.u1. : the first of a.u1
    EXPECT_EQ(&list.controls[4], list.findcontrol(b.form.fields[5], names));   // b.u1. : the one without a name
    EXPECT_EQ(&list.controls[7], list.findcontrol(b.form.fields[16], names));  // any form: outside all forms
}
