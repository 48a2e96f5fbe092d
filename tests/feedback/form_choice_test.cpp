// The choice among several recognised logon forms: the texts offered for the candidates, none or
// one without a dialog, and the whole road on the page model: a page recognised against two
// manifests whose forms both fit, the dialog shown, a row confirmed, the manifest chosen.
#include "feedback/dialogs/form_choice.h"
#include "feedback/resource_strings.h"
#include "feedback/resources/resource_ids.h"
#include "include_extension/Controls.h"
#include "include_extension/page_forms.h"
#include "manifest/loading.h"
#include "manifest/recognition.h"
#include "tests/feedback/feedback_fixture.h"
#include "tests/feedback/modal_driver.h"
#include "tests/feedback/window_tree.h"
#include "tests/ie_standin/page_model.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fbtest::click;
using fbtest::dialog_driver_t;
using fbtest::test_window_t;

std::vector<std::wstring> list_rows(HWND dialog)
{
    return fbtest::list_rows(GetDlgItem(dialog, IDC_FORM_LIST));
}

// Selects the row that shows text and confirms it.
void confirm_row(HWND dialog, const std::wstring& text)
{
    const std::vector<std::wstring> rows = list_rows(dialog);
    for (size_t row = 0; row < rows.size(); ++row) {
        if (rows[row] == text) {
            LVITEMW state = {};
            state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            state.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(GetDlgItem(dialog, IDC_FORM_LIST), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
        }
    }
    click(dialog, IDOK);
}

form_t named_form(int32_t name, const std::string& choosename)
{
    form_t form;
    form.fcontext.name = name;
    form.options.choosename = choosename;
    return form;
}

using FormChoice = fbtest::DialogTest;

TEST_F(FormChoice, EachCandidateIsOfferedByItsChooseNameOrItsMainForms)
{
    const std::wstring main_form = load_resource_string(IDS_FORM_WITHOUT_NAME);
    ASSERT_FALSE(main_form.empty());
    manifest_t with_main;
    with_main.forms = { named_form(3, ""), named_form(0, "Bank") };
    manifest_t without_main;
    without_main.forms = { named_form(1, ""), named_form(2, "Other") };
    manifest_t unnamed_main;
    unnamed_main.forms = { named_form(0, ""), named_form(5, "") };
    manifest_t own_names;
    own_names.forms = { named_form(0, "Main"), named_form(4, "Konto \xC3\xBC" "bersicht") };
    struct { const char* what; manifest_t* manifest; size_t form; std::wstring text; } cases[] = {
        { "own choose-name", &own_names, 1, L"Konto \u00fcbersicht" },
        { "own choose-name of form 0", &own_names, 0, L"Main" },
        { "the main form's name", &with_main, 0, L"Bank - " + main_form },
        { "no form 0", &without_main, 0, L"" },
        { "form 0 without a name", &unnamed_main, 1, L" - " + main_form },
    };
    for (const auto& c : cases) {
        candidate_t candidate;
        candidate.manifest = c.manifest;
        candidate.form = &c.manifest->forms[c.form];
        EXPECT_EQ(c.text, form_choice_text(candidate)) << c.what;
    }
}

TEST_F(FormChoice, NoneOrOneCandidateNeedsNoDialog)
{
    dialog_driver_t driver([](HWND dialog) { click(dialog, IDCANCEL); });
    std::vector<candidate_t> candidates;
    EXPECT_EQ(nullptr, selectoneform(candidates));
    manifest_t manifest;
    manifest.forms = { named_form(0, "Only") };
    candidates.push_back({ &manifest, &manifest.forms[0] });
    EXPECT_EQ(&candidates[0], selectoneform(candidates));
    EXPECT_EQ(0, driver.dialogs_seen);
}

TEST_F(FormChoice, SeveralCandidatesAreOfferedInOrderOwnedByTheActiveWindow)
{
    manifest_t first, second;
    first.forms = { named_form(0, "A") };
    second.forms = { named_form(0, "B"), named_form(1, "C") };
    const std::vector<candidate_t> candidates = { { &first, &first.forms[0] }, { &second, &second.forms[1] },
                                                  { &second, &second.forms[0] } };
    std::vector<std::wstring> rows;
    HWND owner = nullptr;
    {
        dialog_driver_t driver([&](HWND dialog) {
            rows = list_rows(dialog);
            owner = GetWindow(dialog, GW_OWNER);
            confirm_row(dialog, L"C");
        });
        EXPECT_EQ(&candidates[1], selectoneform(candidates));
        EXPECT_EQ(1, driver.dialogs_seen);
    }
    EXPECT_EQ((std::vector<std::wstring>{ L"B", L"C", L"A" }), rows);
    EXPECT_EQ(owner_.get(), owner);
    dialog_driver_t cancel([](HWND dialog) { click(dialog, IDCANCEL); });
    EXPECT_EQ(nullptr, selectoneform(candidates));
}

// Two trained logons of one bank page, each in its own manifest; both fit the page equally.
const char login_html[] = "<form name=login><input id=user name=user><input type=password id=pass name=pass>"
                          "<input type=submit value=Go></form>";

std::string bank_manifest(const std::string& choosename)
{
    return "<manifest><forms><form><detection web_murl='https://login.bank.example/login' web_checkurl='1' "
           "names_ext='101:login^dot;user^dot;user:login:login^dot;pass^dot;pass'/><options choosename='"
           + choosename
           + "'/><fields><field type='edit' dbname='user' path_ext='[sid]0.1.2..' useit='1'/>"
             "<field type='edit' dbname='pass' path_ext='[sid]0.3.2..' password='1' useit='1'/></fields></form>"
             "</forms></manifest>";
}

TEST_F(FormChoice, UserPicksOneOfTwoFormsRecognisedOnAPage)
{
    ie_standin::page_options options;
    options.url = L"https://login.bank.example/login";
    auto page = ie_standin::parse_page(login_html, options);
    recognition_t record;
    record.manifests.resize(2);
    ASSERT_TRUE(load_manifest_string(bank_manifest("Private account"), L"private.xml", record.manifests[0]));
    ASSERT_TRUE(load_manifest_string(bank_manifest("Business account"), L"business.xml", record.manifests[1]));
    build_candidates(record);
    const iecontrols controls(static_cast<IHTMLDocument2*>(page.get()));
    ASSERT_EQ(2u, rank_candidates(record, options.url, page_controls_forms_t(controls)));
    // Equal scores: the smaller choose-name first.
    ASSERT_EQ(&record.manifests[1], record.found[0].manifest);

    struct pick_case { const wchar_t* row; size_t manifest; };
    for (const pick_case& c : { pick_case{ L"Private account", 0 }, pick_case{ L"Business account", 1 } }) {
        for (manifest_t& m : record.manifests) {
            m.selectedform = -1;
            for (field_t& f : m.forms[0].fields)
                f.savedid = -1;
        }
        std::vector<std::wstring> rows;
        dialog_driver_t driver([&](HWND dialog) {
            rows = list_rows(dialog);
            confirm_row(dialog, c.row);
        });
        manifest_t* chosen = choosemanifest(record);
        EXPECT_EQ(1, driver.dialogs_seen);
        EXPECT_EQ((std::vector<std::wstring>{ L"Private account", L"Business account" }), rows)
            << "the candidates best first, each put at the top";
        ASSERT_EQ(&record.manifests[c.manifest], chosen) << c.row;
        EXPECT_EQ(0, chosen->selectedform);
        for (const field_t& f : chosen->forms[0].fields)
            EXPECT_EQ(f.fieldid, f.savedid);
        EXPECT_EQ(-1, record.manifests[1 - c.manifest].selectedform) << "the other manifest stays unchosen";
    }
    // Cancelled: no manifest.
    dialog_driver_t driver([](HWND dialog) { click(dialog, IDCANCEL); });
    EXPECT_EQ(nullptr, choosemanifest(record));
}

}  // namespace
