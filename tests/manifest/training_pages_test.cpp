// Training on the saved test pages as the browser shows them: which controls become the new
// form's fields, which are chosen, and that the fields name controls of the page.
#include "manifest/control_groups.h"
#include "manifest/loading.h"
#include "manifest/page_training.h"
#include "manifest/xmlwriter.h"

#include "support/com/bstr.h"
#include "tests/extension/page_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace ie_standin;

namespace {

// "<type> '<label>'" and the flags that are set.
std::string describe(const field_t& f)
{
    std::string text = fieldtype_name(f.type) + " '" + f.displayname + "'";
    if (f.password)
        text += " password";
    if (f.useit)
        text += " useit";
    if (f.submit)
        text += " submit";
    return text;
}

std::vector<std::string> describe(const form_t& form)
{
    std::vector<std::string> out;
    for (const field_t& f : form.fields)
        out.push_back(describe(f));
    return out;
}

std::wstring url_of(document* d)
{
    hvcom::bstr_owner url;
    doc2(d)->get_URL(&url);
    return url.str();
}

// A page shown in a browser with its windows, as a tab shows it.
struct shown_page {
    explicit shown_page(const wchar_t* name) : page(test_page(name)), tab(browser::create())
    {
        tab->show(page.get());
        tab->create_windows();
    }
    ~shown_page() { tab->show(nullptr); }
    HWND tab_window() const { return tab->windows()->tab(); }

    standin_ptr<document> page;
    standin_ptr<browser> tab;
};

} // namespace

class TrainingPages : public PageTest {};

TEST_F(TrainingPages, TheLogonFormOfEachPageBecomesTheNewForm)
{
    struct page_case {
        const wchar_t* page;
        bool password_required;
        const char* caption;
        std::vector<std::string> fields;
    };
    const page_case cases[] = {
        { L"login_plain.html", true, "Sign in - Northwind Mail",
          { "edit 'E-mail address' useit", "edit 'Password' password useit submit", "check 'Keep me signed in'" } },
        // The lookup box outside the form is left out.
        { L"login_table_form.html", true, "Webmail", { "edit 'Login' useit", "edit 'Password' password useit submit" } },
        // The banner frame's search form is left out; the login frame's form is kept.
        { L"login_frame.html", true, "Contoso Online Banking",
          { "edit 'Customer number:' useit", "edit 'PIN:' password useit submit" } },
        // Of three forms, the one with the password.
        { L"portal_search_and_login.html", true, "Contoso Portal",
          { "edit 'Member ID' useit", "edit 'Password' password useit submit", "check 'Remember me'" } },
        // No password: the form with two texts, not the search form with one.
        { L"parcel_tracking.html", false, "Track a parcel",
          { "edit 'Parcel number' useit submit", "edit 'Post code'" } },
    };
    for (const page_case& c : cases) {
        SCOPED_TRACE(narrow(c.page));
        shown_page shown(c.page);
        const std::wstring url = url_of(shown.page.get());
        manifest_t m;
        ASSERT_TRUE(manifest_from_page(doc2(shown.page.get()), url, shown.tab_window(), c.password_required, m));
        ASSERT_EQ(1u, m.forms.size());
        const form_t& form = m.forms[0];
        EXPECT_EQ(c.fields, describe(form));
        EXPECT_EQ(c.caption, form.detection.caption);
        EXPECT_EQ(narrow(url), form.detection.web_murl);
        EXPECT_TRUE(form.detection.web_checkurl);
        for (const field_t& f : form.fields)
            EXPECT_EQ(f.fieldid, f.savedid);   // saved once the manifest is complete

        // Written and read back, every field still names its control on the page.
        manifest_t back;
        ASSERT_TRUE(load_manifest_string(manifest_to_xml(m), L"trained", back));
        iecontrols controls(doc2(shown.page.get()));
        EXPECT_TRUE(controls.hasform(back.forms[0]));
        const nametable_t table = split_path(back.forms[0].detection.names);
        for (const field_t& f : back.forms[0].fields)
            EXPECT_NE(nullptr, controls.findcontrol(f, table)) << f.displayname;
    }
}

TEST_F(TrainingPages, APageWithoutPasswordIsNotTrainedWhenOneIsRequired)
{
    shown_page shown(L"parcel_tracking.html");
    manifest_t m;
    EXPECT_FALSE(manifest_from_page(doc2(shown.page.get()), url_of(shown.page.get()), shown.tab_window(), true, m));
    EXPECT_TRUE(traced('E', L"no valid controls for training"));
    EXPECT_TRUE(m.forms.empty());
}

TEST_F(TrainingPages, APageWithoutLogonFormHasNothingToTrain)
{
    shown_page shown(L"checks_radios_lists.html");
    iecontrols controls(doc2(shown.page.get()));
    EXPECT_FALSE(islogonf(controllist_t(controls, "https://www.example.com/checks_radios_lists.html")));
    manifest_t m;
    try {
        manifest_from_page(doc2(shown.page.get()), url_of(shown.page.get()), shown.tab_window(), false, m);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("InitManifest: Form has no editable controls.", e.what());
    }
    // A page without any control.
    auto blank = page("<p>Nothing to fill in.</p>");
    EXPECT_FALSE(manifest_from_page(doc2(blank.get()), L"https://www.example.com/", nullptr, false, m));
    EXPECT_TRUE(traced('E', L"no valid controls for training"));
}

TEST_F(TrainingPages, TheNewFormCarriesThePagesNameTableAndNeverAPassword)
{
    auto d = page("<title>Bank</title><form name=logon>"
                  "<input type=text name=user id=u data-standin-typed=alice>"
                  "<input type=password name=pin data-standin-typed=s3cret-pin>"
                  "</form>");
    manifest_t m;
    ASSERT_TRUE(manifest_from_page(doc2(d.get()), L"https://bank.example/login", nullptr, true, m));
    // The page's table: scheme, the full names and the form name, in the order they were met.
    EXPECT_EQ("101:logon^dot;u^dot;user:logon:logon^dot;^dot;pin", m.forms[0].detection.names);
    EXPECT_EQ("alice", m.forms[0].fields[0].value.value);
    const std::string xml = manifest_to_xml(m);
    EXPECT_EQ(std::string::npos, xml.find("s3cret-pin"));
    EXPECT_FALSE(traced('U', L"s3cret-pin"));
    EXPECT_FALSE(traced('E', L"s3cret-pin"));
}

TEST_F(TrainingPages, APasswordSentInThePagesAddressStaysOutOfTheManifest)
{
    // The page that a login sent by GET led to: the typed password is in its address, under the
    // password control's name and under its id.
    auto d = page("<title>Bank</title><form name=logon>"
                  "<input type=text name=user>"
                  "<input type=password name=pass id=pwd>"
                  "</form>",
                  L"https://bank.example/login?user=bob&pass=s3cret-9&lang=en&pwd=s3cret-9#pa%73s=s3cret-9");
    manifest_t m;
    ASSERT_TRUE(manifest_from_page(doc2(d.get()), url_of(d.get()), nullptr, true, m));
    const detection_t& detection = m.forms[0].detection;
    const std::string kept = "https://bank.example/login?user=bob&lang=en";
    EXPECT_EQ(kept, detection.web_murl);
    EXPECT_EQ(kept, detection.web_ourl);
    EXPECT_EQ(kept, detection.web_qurl);
    EXPECT_EQ(std::string::npos, manifest_to_xml(m).find("s3cret-9"));
    for (const auto& r : tracetest::recorded())
        EXPECT_EQ(std::wstring::npos, r.text.find(L"s3cret-9")) << narrow(r.text);

    // A user name and password before the host leave the stored addresses with their '@'.
    auto ftp = page("<form><input name=user><input type=password name=pass></form>",
                    L"ftp://bob:s3cret-7@files.example/logon?pass=s3cret-7&x=1");
    ASSERT_TRUE(manifest_from_page(doc2(ftp.get()), url_of(ftp.get()), nullptr, true, m));
    EXPECT_EQ("ftp://files.example/logon?x=1", m.forms[0].detection.web_murl);
    EXPECT_EQ("ftp://files.example/logon?x=1", m.forms[0].detection.web_qurl);
    EXPECT_EQ(std::string::npos, manifest_to_xml(m).find("s3cret-7"));

    // An address without them is kept as it is, whatever else it carries.
    const std::wstring plain = L"https://bank.example/login?user=bob&next=%2Fhome&passwd=x#top";
    auto other = page("<form><input name=user><input type=password name=pass></form>", plain);
    ASSERT_TRUE(manifest_from_page(doc2(other.get()), url_of(other.get()), nullptr, true, m));
    EXPECT_EQ(narrow(plain), m.forms[0].detection.web_murl);
}
