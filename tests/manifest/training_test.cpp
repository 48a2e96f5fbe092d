// Training's new form: the fields made from controls, the chosen user, password and submit
// fields, and everything InitManifest puts into the manifest.
#include "manifest/training.h"

#include "manifest/loading.h"
#include "manifest/xmlwriter.h"
#include "support/guid.h"
#include "support/text.h"
#include "tests/extension/trace_checks.h"
#include "tests/trace/trace_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::string page_url = "https://mail.example/signin?next=%2Finbox";

ffcontrolinfo control(int32_t kind, const std::string& path, const std::string& label = "",
                      const std::string& value = "")
{
    ffcontrolinfo c;
    c.kind = kind;
    c.memid = 1000 + static_cast<int32_t>(path.size());
    c.top = page_url;
    c.form = "signin";
    c.path = path;
    c.displayname = label;
    c.value = value;
    return c;
}

controllist_t list_of(std::vector<ffcontrolinfo> controls)
{
    controllist_t list;
    list.controls = std::move(controls);
    return list;
}

field_t field(fieldtype_t type, bool password = false)
{
    field_t f;
    f.type = type;
    f.password = password;
    return f;
}

// The position of a chosen field in the list; -1 for none.
int position(const std::vector<field_t>& fields, const field_t* chosen)
{
    return chosen ? static_cast<int>(chosen - fields.data()) : -1;
}

manifest_t trained(const std::vector<ffcontrolinfo>& controls, const std::wstring& caption = L"Sign in")
{
    manifest_t m;
    InitManifest(L"TabWindowClass", list_of(controls), caption, m);
    return m;
}

// The all-zero GUID's text.
const std::string zero_guid = "{00000000-0000-0000-0000-000000000000}";

bool is_guid_text(const std::string& text)
{
    GUID guid;
    return parse_guid(text, guid) && text != zero_guid;
}

// Sets an environment variable for one test and restores it.
class scoped_env {
public:
    scoped_env(const wchar_t* name, const wchar_t* value) : name_(name)
    {
        wchar_t old[1024];
        const DWORD length = GetEnvironmentVariableW(name, old, 1024);
        had_ = length > 0 && length < 1024;
        if (had_)
            old_.assign(old, length);
        SetEnvironmentVariableW(name, value);
    }
    ~scoped_env() { SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }

private:
    const wchar_t* name_;
    bool had_ = false;
    std::wstring old_;
};

} // namespace

TEST(TrainingFields, EachControlKindGivesItsFieldType)
{
    ffcontrolinfo list = control(controlkind_list, "[sid]0.9.2..", "Country", "Fran.ce");
    list.options = { "Choose: one", "Fran.ce", "a@b^c" };
    ffcontrolinfo empty_list = control(controlkind_list, "[sid]0.10.2..", "Nothing");
    form_t form;
    form.fields.resize(3);   // replaced, not added to
    fields_from_controls({ control(controlkind_text, "[sid]0.1.2..", "Heading"),
                           control(controlkind_text, "[sid]0.2.2.."),   // a text without label: none
                           control(controlkind_edit, "[sid]0.3.2..", "User", "bob"),
                           control(controlkind_psw, "[sid]0.4.2..", "Password", "typed"),
                           control(controlkind_button, "[sid]0.5.2.."),
                           control(controlkind_check, "[sid]0.6.2..", "Keep", "1"),
                           control(controlkind_radio, "[sid]0.7.2.."),
                           list,
                           empty_list,   // a list without options: none
                           control(controlkind_combo, "[sid]0.8.2..", "Domain", "corp"),
                           control(controlkind_unknown, "[sid]0.11.2.."),
                           control(controlkind_pane, "[sid]0.12.2..") },
                         form);
    struct expected_field {
        fieldtype_t type;
        const char* path;
        const char* value;
        bool password, submit;
    };
    const expected_field expected[] = {
        { fieldtype_text, "[sid]0.1.2..", "", false, false },
        { fieldtype_edit, "[sid]0.3.2..", "bob", false, false },
        { fieldtype_edit, "[sid]0.4.2..", "", true, false },   // a password's value is never taken
        { fieldtype_button, "[sid]0.5.2..", "", false, true },
        { fieldtype_check, "[sid]0.6.2..", "", false, false },
        { fieldtype_radio, "[sid]0.7.2..", "", false, false },
        { fieldtype_list, "[sid]0.9.2..", "Fran.ce", false, false },
        { fieldtype_combo, "[sid]0.8.2..", "corp", false, false },
    };
    ASSERT_EQ(std::size(expected), form.fields.size());
    for (size_t i = 0; i < std::size(expected); ++i) {
        const field_t& f = form.fields[i];
        EXPECT_EQ(expected[i].type, f.type) << i;
        EXPECT_EQ(expected[i].path, f.path_ext) << i;
        EXPECT_EQ(expected[i].value, f.value.value) << i;
        EXPECT_EQ(expected[i].password, f.password) << i;
        EXPECT_EQ(expected[i].submit, f.submit) << i;
        EXPECT_FALSE(f.useit) << i;
        EXPECT_EQ(1000 + static_cast<int32_t>(f.path_ext.size()), f.savedid) << i;
    }
    EXPECT_EQ("Heading", form.fields[0].displayname);
    // Options joined with ':', each escaped.
    EXPECT_EQ("Choose^2dot; one:Fran^dot;ce:a^at;b^up;c", form.fields[6].value.choosevalue);
    EXPECT_EQ("", form.fields[1].value.choosevalue);
}

TEST(TrainingFields, TheUserPasswordAndSubmitFieldsAreChosenByTheirPlaces)
{
    const fieldtype_t E = fieldtype_edit, B = fieldtype_button, C = fieldtype_combo, K = fieldtype_check,
                      L = fieldtype_list;
    struct choice_case {
        const char* name;
        std::vector<field_t> fields;
        int user, password, submit;
    };
    const std::vector<choice_case> cases = {
        { "user and password: the password submits", { field(E), field(E, true) }, 0, 1, 1 },
        { "one button submits", { field(E), field(E, true), field(B) }, 0, 1, 2 },
        { "two buttons: no submit field", { field(E), field(E, true), field(B), field(B) }, 0, 1, -1 },
        { "the text just before the password", { field(E), field(K), field(E), field(E, true) }, 2, 3, 3 },
        { "a combo just before the password", { field(C), field(E, true) }, 0, 1, 1 },
        { "a check box between does not count: it is not edit-like", { field(E), field(K), field(E, true) }, 0, 2, 2 },
        { "a button before the password: the first candidate", { field(B), field(E, true), field(E) }, 2, 1, 0 },
        { "password first: the first candidate after it", { field(E, true), field(E) }, 1, 0, 0 },
        { "two passwords: the first", { field(E), field(E, true), field(E, true) }, 0, 1, 1 },
        { "no password: the user submits", { field(L), field(E), field(E) }, 1, -1, 1 },
        { "nothing to choose", { field(K), field(L) }, -1, -1, -1 },
    };
    for (choice_case c : cases) {
        fieldsets_t sets = make_fieldsets(c.fields);
        choose_fields(sets);
        EXPECT_EQ(c.user, position(c.fields, sets.user)) << c.name;
        EXPECT_EQ(c.password, position(c.fields, sets.password)) << c.name;
        EXPECT_EQ(c.submit, position(c.fields, sets.submit)) << c.name;
    }
}

TEST(TrainingFields, TheSetsSortFieldsInFieldOrder)
{
    std::vector<field_t> fields = { field(fieldtype_combo), field(fieldtype_edit, true), field(fieldtype_button),
                                    field(fieldtype_edit),  field(fieldtype_text),       field(fieldtype_radio),
                                    field(fieldtype_check), field(fieldtype_list) };
    const fieldsets_t sets = make_fieldsets(fields);
    auto positions = [&](const std::vector<field_t*>& set) {
        std::vector<int> out;
        for (const field_t* f : set)
            out.push_back(position(fields, f));
        return out;
    };
    EXPECT_EQ((std::vector<int>{ 3 }), positions(sets.plain_edits));
    EXPECT_EQ((std::vector<int>{ 1 }), positions(sets.password_edits));
    EXPECT_EQ((std::vector<int>{ 0 }), positions(sets.combos));
    EXPECT_EQ((std::vector<int>{ 2 }), positions(sets.buttons));
    EXPECT_EQ((std::vector<int>{ 0, 1, 2, 3 }), positions(sets.editlike));
    EXPECT_EQ((std::vector<int>{ 0, 3 }), positions(sets.user_candidates));
    EXPECT_EQ((std::vector<int>{ 7 }), positions(sets.lists));
    EXPECT_EQ((std::vector<int>{ 6 }), positions(sets.checks));
    EXPECT_EQ((std::vector<int>{ 5 }), positions(sets.radios));
    EXPECT_EQ((std::vector<int>{ 4 }), positions(sets.texts));
}

class InitManifestTest : public tracetest::TracingOn {};

TEST_F(InitManifestTest, ATextAndAPasswordMakeTheNewSelectedForm)
{
    const manifest_t m = trained({ control(controlkind_edit, "[sid]0.1.2..", "E-mail", "bob@example.com"),
                                   control(controlkind_psw, "[sid]0.3.2..", "Password") },
                                 L"Sign in \u2013 Mail");
    ASSERT_EQ(1u, m.forms.size());
    EXPECT_EQ(0, m.selectedform);
    const form_t& form = m.forms[0];
    EXPECT_EQ(formtype_logon, form.fcontext.type);
    EXPECT_EQ(0, form.fcontext.name);
    EXPECT_EQ(0, form.fcontext.parent);

    const detection_t& d = form.detection;
    EXPECT_EQ(page_url, d.web_murl);
    EXPECT_EQ(page_url, d.web_ourl);
    EXPECT_EQ(page_url, d.web_qurl);
    EXPECT_TRUE(d.web_checkurl);
    EXPECT_EQ("Sign in \xE2\x80\x93 Mail", d.caption);
    EXPECT_EQ("", d.dlg_class);   // a page's form is known by its URL
    EXPECT_EQ(submittype_dosubmit, form.options.submittype);

    ASSERT_EQ(2u, form.fields.size());
    const field_t& user = form.fields[0];
    const field_t& password = form.fields[1];
    EXPECT_TRUE(user.useit);
    EXPECT_FALSE(user.submit);
    EXPECT_EQ("bob@example.com", user.value.value);
    EXPECT_TRUE(password.useit);
    EXPECT_TRUE(password.password);
    EXPECT_TRUE(password.submit);   // no button on the page
    EXPECT_EQ("", password.value.value);

    // Identifiers from the form's base, owner set, each field its own database name.
    EXPECT_EQ(0, user.fieldid);
    EXPECT_EQ(1, password.fieldid);
    EXPECT_EQ(0, user.ownerform);
    EXPECT_TRUE(is_guid_text(user.dbname));
    EXPECT_TRUE(is_guid_text(password.dbname));
    EXPECT_NE(user.dbname, password.dbname);
    EXPECT_EQ(1000 + 12, user.savedid);   // the controls' memids until savefieldids
}

TEST_F(InitManifestTest, TheDescriptorGetsAnIdentifierAndTimesOnlyWhereItLacksThem)
{
    const manifest_t fresh = trained({ control(controlkind_edit, "[sid]0.1.2..") });
    EXPECT_TRUE(is_guid_text(fresh.descriptor.id));
    // The system time as a file time: its high half, a blank, its low half, in hexadecimal.
    const std::vector<std::string> halves = split(fresh.descriptor.created, " ");
    ASSERT_EQ(2u, halves.size()) << fresh.descriptor.created;
    EXPECT_EQ(halves[0], int_to_hex(hex_to_int(halves[0])));   // lower case, no leading zeros
    EXPECT_EQ(halves[1], int_to_hex(hex_to_int(halves[1])));
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const DWORD high = static_cast<DWORD>(hex_to_int(halves[0]));
    EXPECT_TRUE(high == now.dwHighDateTime || high + 1 == now.dwHighDateTime) << fresh.descriptor.created;
    EXPECT_EQ(fresh.descriptor.created, fresh.descriptor.modified);

    struct id_case {
        const char* id;
        bool kept;
    };
    const id_case ids[] = {
        { "{6B29FC40-CA47-1067-B31D-00DD010662DA}", true },
        { "{00000000-0000-0000-0000-000000000000}", false },
        { "6B29FC40-CA47-1067-B31D-00DD010662DA", false },
        { "", false },
    };
    for (const id_case& c : ids) {
        manifest_t m;
        m.descriptor.id = c.id;
        m.descriptor.created = "1d2 3";
        InitManifest(L"", list_of({ control(controlkind_edit, "[sid]0.1.2..") }), L"", m);
        EXPECT_EQ(c.kept, m.descriptor.id == c.id) << c.id;
        EXPECT_TRUE(is_guid_text(m.descriptor.id)) << c.id;
        EXPECT_EQ("1d2 3", m.descriptor.created);
    }
}

TEST_F(InitManifestTest, LabelsGetTheirLostInitialsAndLineBreaksBecomeBlanks)
{
    const manifest_t m = trained({ control(controlkind_edit, "[sid]0.1.2..", "SERNAME:", "line\r\nbreak"),
                                   control(controlkind_psw, "[sid]0.3.2..", "assword"),
                                   control(controlkind_check, "[sid]0.4.2..", "Stay\r\nsigned in"),
                                   control(controlkind_edit, "[sid]0.5.2..", "Assword hint"),
                                   control(controlkind_edit, "[sid]0.6.2..", "sernam"),
                                   control(controlkind_edit, "[sid]0.7.2..", "Username") });
    const std::vector<field_t>& f = m.forms[0].fields;
    ASSERT_EQ(6u, f.size());
    EXPECT_EQ("USERNAME:", f[0].displayname);
    EXPECT_EQ("line  break", f[0].value.value);
    EXPECT_EQ("Password", f[1].displayname);
    EXPECT_EQ("Stay  signed in", f[2].displayname);
    EXPECT_EQ("PAssword hint", f[3].displayname);
    EXPECT_EQ("sernam", f[4].displayname);
    EXPECT_EQ("Username", f[5].displayname);
}

TEST_F(InitManifestTest, AFormWithoutTextPasswordOrComboIsRefused)
{
    ffcontrolinfo list = control(controlkind_list, "[sid]0.2.2..");
    list.options = { "a", "b" };
    manifest_t m;
    try {
        InitManifest(L"TabWindowClass", list_of({ control(controlkind_check, "[sid]0.1.2.."), list }), L"", m);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("InitManifest: Form has no editable controls.", e.what());
    }
    // Nothing survived the filter: the form is known by its window class, not by a URL.
    manifest_t empty;
    EXPECT_THROW(InitManifest(L"TabWindowClass", controllist_t(), L"", empty), std::runtime_error);
    ASSERT_EQ(1u, empty.forms.size());
    EXPECT_EQ("TabWindowClass", empty.forms[0].detection.dlg_class);
    EXPECT_FALSE(empty.forms[0].detection.web_checkurl);
}

TEST_F(InitManifestTest, TheProcessIsNamedWithTheProgramFilesFolderReplaced)
{
    const std::wstring exe = [] {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        return std::wstring(path);
    }();
    const std::wstring folder = exe.substr(0, exe.find_last_of(L'\\'));
    {
        scoped_env env(L"ProgramFiles", folder.c_str());
        const manifest_t m = trained({ control(controlkind_edit, "[sid]0.1.2..") });
        EXPECT_EQ(wide_to_utf8(L"%ProgramFiles%" + exe.substr(folder.size())), m.forms[0].detection.processname);
        EXPECT_FALSE(m.forms[0].detection.commandline.empty());
    }
    struct replace_case {
        const wchar_t* variable;   // null: unset
        const wchar_t* text;
        const wchar_t* expected;
    };
    const replace_case cases[] = {
        { L"C:\\Program Files", L"C:\\Program Files\\Ie\\iexplore.exe", L"%ProgramFiles%\\Ie\\iexplore.exe" },
        { L"C:\\Program Files", L"\"C:\\Program Files\\a.exe\" C:\\Program Files\\b",
          L"\"%ProgramFiles%\\a.exe\" C:\\Program Files\\b" },   // the first occurrence only
        { L"C:\\Program Files", L"c:\\program files\\a.exe", L"c:\\program files\\a.exe" },   // exact case
        { L"", L"C:\\x.exe", L"C:\\x.exe" },
        { nullptr, L"C:\\Program Files\\a.exe", L"C:\\Program Files\\a.exe" },
    };
    for (const replace_case& c : cases) {
        scoped_env env(L"ProgramFiles", c.variable);
        EXPECT_EQ(c.expected, replace_program_files(c.text)) << wide_to_utf8(c.text);
    }
}

TEST_F(InitManifestTest, APasswordSentInTheAddressStaysOutOfTheCaption)
{
    // A page without a title is captioned with its address, which after a login sent by GET
    // holds the typed password.
    controllist_t list = list_of({ control(controlkind_edit, "[sid]0.1.2..", "User"),
                                   control(controlkind_psw, "[sid]0.3.2..", "Password") });
    list.password_names = { "pass" };
    manifest_t m;
    InitManifest(L"TabWindowClass", list, L"https://mail.example/signin?user=bob&pass=s3cret-41&next=1", m);
    EXPECT_EQ("https://mail.example/signin?user=bob&next=1", m.forms[0].detection.caption);

    // A title that names no such parameter is kept as it stands.
    manifest_t titled;
    InitManifest(L"TabWindowClass", list, L"Who? pass=1 \"x?y\" - Mail", titled);
    EXPECT_EQ("Who? pass=1 \"x?y\" - Mail", titled.forms[0].detection.caption);
}

TEST_F(InitManifestTest, TheNewManifestIsWrittenAndReadBack)
{
    manifest_t m = trained({ control(controlkind_edit, "[sid]0.1.2..", "User\nname", "bob"),
                             control(controlkind_psw, "[sid]0.3.2..", "Password"),
                             control(controlkind_check, "[sid]0.4.2..", "Keep") });
    m.forms[0].detection.names = "101:signin.user.user:signin";
    m.savefieldids();
    const std::string xml = manifest_to_xml(m);
    manifest_t back;
    ASSERT_TRUE(load_manifest_string(xml, L"new", back)) << xml;
    ASSERT_EQ(1u, back.forms.size());
    const form_t& form = back.forms[0];
    EXPECT_EQ(page_url, form.detection.web_murl);
    EXPECT_TRUE(form.detection.web_checkurl);
    EXPECT_EQ("101:signin.user.user:signin", form.detection.names);
    EXPECT_EQ(m.descriptor.id, back.descriptor.id);
    ASSERT_EQ(3u, form.fields.size());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m.forms[0].fields[i].path_ext, form.fields[i].path_ext);
        EXPECT_EQ(m.forms[0].fields[i].dbname, form.fields[i].dbname);
        EXPECT_EQ(m.forms[0].fields[i].useit, form.fields[i].useit);
        EXPECT_EQ(m.forms[0].fields[i].submit, form.fields[i].submit);
        EXPECT_EQ(m.forms[0].fields[i].password, form.fields[i].password);
    }
    EXPECT_EQ("User name", form.fields[0].displayname);
}
