// The form-choice and icon-settings dialogs run modally on their templates, driven from inside
// their modal loops: rows selected, buttons clicked and radio buttons chosen as a user would,
// and the exception-safe layer that ends a dialog which fails while it is initialised.
#include "feedback/dialogs/choose_manifest.h"
#include "feedback/dialogs/icon_settings.h"
#include "feedback/resource_strings.h"
#include "feedback/resources/resource_ids.h"
#include "include_extension/ExtensionImpl.h"
#include "support/com/com_ptr.h"
#include "tests/feedback/feedback_fixture.h"
#include "tests/feedback/modal_driver.h"
#include "tests/feedback/window_tree.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using fbtest::click;
using fbtest::dialog_driver_t;
using fbtest::test_window_t;
using manifestformselection_implementation::choose_among;

HWND list_of(HWND dialog)
{
    return GetDlgItem(dialog, IDC_FORM_LIST);
}

std::vector<std::wstring> rows_of(HWND dialog)
{
    return fbtest::list_rows(list_of(dialog));
}

UINT row_state(HWND dialog, int row)
{
    return static_cast<UINT>(SendMessageW(list_of(dialog), LVM_GETITEMSTATE, row, LVIS_SELECTED | LVIS_FOCUSED));
}

void select_row(HWND dialog, int row)
{
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = row < 0 ? 0 : LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list_of(dialog), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
}

bool enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

LONG button_type(HWND dialog, int id)
{
    return GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & BS_TYPEMASK;
}

class Dialogs : public fbtest::DialogTest {
protected:
    // Runs the form choice over texts with script acting on the dialog; the chosen position.
    int32_t choose(const std::vector<std::wstring>& texts, std::function<void(HWND)> script)
    {
        dialog_driver_t driver(std::move(script));
        const int32_t chosen = choose_among(owner_, texts);
        EXPECT_EQ(1, driver.dialogs_seen);
        EXPECT_FALSE(driver.guard_fired) << "the dialog was not driven";
        return chosen;
    }
    // Runs the icon settings from type with script; the type afterwards.
    iconsettings::type_t settings(iconsettings::type_t type, std::function<void(HWND)> script)
    {
        dialog_driver_t driver(std::move(script));
        show_iconsetting(type);
        EXPECT_EQ(1, driver.dialogs_seen);
        EXPECT_FALSE(driver.guard_fired) << "the dialog was not driven";
        return type;
    }
};

TEST_F(Dialogs, FormChoiceShowsTheTextsReversedWithTheTopRowChosenByOk)
{
    struct seen_t {
        std::vector<std::wstring> rows;
        UINT top_state = 0;
        bool ok_enabled = false;
        LONG ok_type = -1, cancel_type = -1;
        int columns = 0, column_width = 0, list_width = 0;
        DWORD extended = 0;
        bool icons = false;
        HWND owner = nullptr;
        POINT centre = {};
    } seen;
    const int32_t chosen = choose({ L"a", L"b", L"c" }, [&](HWND dialog) {
        seen.rows = rows_of(dialog);
        seen.top_state = row_state(dialog, 0);
        seen.ok_enabled = enabled(dialog, IDOK);
        seen.ok_type = button_type(dialog, IDOK);
        seen.cancel_type = button_type(dialog, IDCANCEL);
        HWND list = list_of(dialog);
        HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
        seen.columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        seen.column_width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
        RECT list_rect = fbtest::window_rect(list);
        seen.list_width = list_rect.right - list_rect.left;
        seen.extended = static_cast<DWORD>(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
        seen.icons = SendMessageW(dialog, WM_GETICON, ICON_BIG, 0) && SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0);
        seen.owner = GetWindow(dialog, GW_OWNER);
        const RECT r = fbtest::window_rect(dialog);
        seen.centre = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
        click(dialog, IDOK);
    });
    EXPECT_EQ((std::vector<std::wstring>{ L"c", L"b", L"a" }), seen.rows) << "each text went in at the top";
    EXPECT_EQ(static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED), seen.top_state);
    EXPECT_TRUE(seen.ok_enabled);
    EXPECT_EQ(BS_DEFPUSHBUTTON, seen.ok_type);
    EXPECT_EQ(BS_PUSHBUTTON, seen.cancel_type);
    EXPECT_EQ(1, seen.columns);
    EXPECT_EQ(seen.list_width - 8, seen.column_width);
    EXPECT_TRUE(seen.extended & LVS_EX_FULLROWSELECT);
    EXPECT_TRUE(seen.icons) << "icon 111 at both sizes";
    EXPECT_EQ(owner_.get(), seen.owner);
    EXPECT_NEAR(450, seen.centre.x, 1) << "centred over the owner";
    EXPECT_NEAR(345, seen.centre.y, 1);
    EXPECT_EQ(2, chosen) << "the top row is the last text";
}

TEST_F(Dialogs, FormChoiceReturnsThePositionOfTheConfirmedRowsText)
{
    const std::vector<std::wstring> texts = { L"first", L"second", L"third", L"fourth" };
    for (int row = 0; row < 4; ++row) {
        const int32_t chosen = choose(texts, [&](HWND dialog) {
            select_row(dialog, row);
            click(dialog, IDOK);
        });
        EXPECT_EQ(3 - row, chosen) << row;
    }
}

TEST_F(Dialogs, FormChoiceCancelledOrClosedChoosesNothing)
{
    EXPECT_EQ(-1, choose({ L"a", L"b" }, [](HWND dialog) { click(dialog, IDCANCEL); }));
    EXPECT_EQ(-1, choose({ L"a", L"b" }, [](HWND dialog) { SendMessageW(dialog, WM_CLOSE, 0, 0); }));
    EXPECT_EQ(-1, choose({ L"a", L"b" }, [](HWND dialog) {
        select_row(dialog, 1);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }));
}

// Any process on the desktop can send or post the dialog a WM_INITDIALOG whose lParam names an
// object of its choice; only the dialog's own initialisation binds it.
TEST_F(Dialogs, AForgedInitialisationNamesNoOtherObject)
{
    const std::vector<std::wstring> forged_texts = { L"forged" };
    manifestformselection_implementation::CExceptionSafeWindow other(forged_texts);
    std::vector<std::wstring> rows;
    const int32_t chosen = choose({ L"a", L"b", L"c" }, [&](HWND dialog) {
        SendMessageW(dialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(static_cast<dialogs::dialog_window_t*>(&other)));
        SendMessageW(dialog, WM_INITDIALOG, 0, 0);
        rows = rows_of(dialog);
        click(dialog, IDOK);
    });
    EXPECT_EQ((std::vector<std::wstring>{ L"c", L"b", L"a" }), rows);
    EXPECT_EQ(2, chosen);
    EXPECT_EQ(nullptr, other.window());
    EXPECT_EQ(-1, other.chosen_index());
}

TEST_F(Dialogs, EqualTextsGiveTheFirstOfThemWhicheverRowIsConfirmed)
{
    // Rows: "same" (third text), "same" (second text), "other".
    const struct { int row; int32_t chosen; } cases[] = { { 0, 1 }, { 1, 1 }, { 2, 0 } };
    for (const auto& c : cases) {
        const int32_t chosen = choose({ L"other", L"same", L"same" }, [&](HWND dialog) {
            select_row(dialog, c.row);
            click(dialog, IDOK);
        });
        EXPECT_EQ(c.chosen, chosen) << c.row;
    }
    // Empty texts are rows too.
    EXPECT_EQ(0, choose({ L"", L"" }, [](HWND dialog) {
        select_row(dialog, 0);
        click(dialog, IDOK);
    }));
}

TEST_F(Dialogs, OkFollowsTheSelectionAndADoubleClickNeedsARow)
{
    struct { bool after_deselect = true, after_select = false, open_after_double_click = false; } seen;
    const int32_t chosen = choose({ L"a", L"b", L"c" }, [&](HWND dialog) {
        select_row(dialog, -1);   // every row deselected
        seen.after_deselect = enabled(dialog, IDOK);
        // A double click with no row selected does nothing.
        NMITEMACTIVATE activate = {};
        activate.hdr.hwndFrom = list_of(dialog);
        activate.hdr.idFrom = IDC_FORM_LIST;
        activate.hdr.code = NM_DBLCLK;
        activate.iItem = -1;
        SendMessageW(dialog, WM_NOTIFY, IDC_FORM_LIST, reinterpret_cast<LPARAM>(&activate));
        seen.open_after_double_click = IsWindowVisible(dialog) != FALSE;
        select_row(dialog, 1);
        seen.after_select = enabled(dialog, IDOK);
        // A double click on a row confirms it.
        RECT row = { LVIR_BOUNDS };
        SendMessageW(list_of(dialog), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
        const LPARAM at = MAKELPARAM(row.left + 5, (row.top + row.bottom) / 2);
        SendMessageW(list_of(dialog), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(list_of(dialog), WM_LBUTTONUP, 0, at);
        SendMessageW(list_of(dialog), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    });
    EXPECT_FALSE(seen.after_deselect);
    EXPECT_TRUE(seen.open_after_double_click);
    EXPECT_TRUE(seen.after_select);
    EXPECT_EQ(1, chosen) << "row 1 holds b";
}

TEST_F(Dialogs, LongRowTextsAreReadWhole)
{
    // A text of 300 characters and another that equals its first 259: a text cut to the read
    // buffer would name the wrong form.
    const std::wstring long_text(300, L'x');
    const std::wstring cut_text(259, L'x');
    EXPECT_EQ(0, choose({ long_text, cut_text }, [](HWND dialog) {
        select_row(dialog, 1);   // the long text, inserted first
        click(dialog, IDOK);
    }));
    EXPECT_EQ(1, choose({ long_text, cut_text }, [](HWND dialog) { click(dialog, IDOK); }));
}

TEST_F(Dialogs, MissingTemplatesFailTheRunAndChangeNothing)
{
    fbtest::resource_module_t module(GetModuleHandleW(L"kernel32.dll"));
    dialog_driver_t driver([](HWND dialog) { click(dialog, IDOK); });
    EXPECT_EQ(-1, choose_among(owner_, { L"a", L"b" }));
    iconsettings::type_t type = iconsettings::prompts_off;
    show_iconsetting(type);
    EXPECT_EQ(iconsettings::prompts_off, type);
    EXPECT_EQ(0, driver.dialogs_seen);
}

TEST_F(Dialogs, IconSettingsChecksTheCurrentTypeAndGivesTheConfirmedChoice)
{
    struct settings_case {
        int32_t initial;
        int checked;     // the radio button checked when the dialog comes up
        int clicked;     // 0: none
        int button;
        int32_t result;
    };
    const settings_case cases[] = {
        { 2, IDC_PROMPTS_OFF, 0, IDCANCEL, 2 },
        { 2, IDC_PROMPTS_OFF, IDC_PROMPTS_ON, IDOK, 0 },
        { 2, IDC_PROMPTS_OFF, IDC_PROMPTS_ON, IDCANCEL, 2 },
        { 0, IDC_PROMPTS_ON, IDC_NO_PROMPT_HERE, IDOK, 1 },
        { 0, IDC_PROMPTS_ON, IDC_PROMPTS_OFF, IDOK, 2 },
        { 1, IDC_NO_PROMPT_HERE, 0, IDOK, 1 },
        { 1, IDC_NO_PROMPT_HERE, IDC_PROMPTS_OFF, IDCANCEL, 1 },
        // A value outside 0-2 checks the first button and comes back unchanged without a click.
        { 7, IDC_PROMPTS_ON, 0, IDOK, 7 },
        { -1, IDC_PROMPTS_ON, 0, IDOK, -1 },
        { 7, IDC_PROMPTS_ON, IDC_NO_PROMPT_HERE, IDOK, 1 },
    };
    for (const settings_case& c : cases) {
        std::vector<int> checked;
        const int32_t result = settings(static_cast<iconsettings::type_t>(c.initial), [&](HWND dialog) {
            for (int id : { IDC_PROMPTS_ON, IDC_NO_PROMPT_HERE, IDC_PROMPTS_OFF })
                if (IsDlgButtonChecked(dialog, id) == BST_CHECKED)
                    checked.push_back(id);
            if (c.clicked)
                click(dialog, c.clicked);
            click(dialog, c.button);
        });
        EXPECT_EQ(std::vector<int>{ c.checked }, checked) << c.initial << " " << c.clicked << " " << c.button;
        EXPECT_EQ(c.result, result) << c.initial << " " << c.clicked << " " << c.button;
    }
}

TEST_F(Dialogs, IconSettingsIsTitledAndOwnedByTheActiveWindow)
{
    std::wstring title;
    HWND owner = nullptr;
    bool icons = false;
    settings(iconsettings::prompts_on, [&](HWND dialog) {
        wchar_t text[128] = {};
        GetWindowTextW(dialog, text, 128);
        title = text;
        owner = GetWindow(dialog, GW_OWNER);
        icons = SendMessageW(dialog, WM_GETICON, ICON_BIG, 0) && SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0);
        click(dialog, IDCANCEL);
    });
    EXPECT_EQ(load_resource_string(IDS_MENU_ICON_SETTINGS), title);
    EXPECT_FALSE(title.empty());
    EXPECT_EQ(owner_.get(), owner);
    EXPECT_TRUE(icons);
}

TEST_F(Dialogs, IconSettingsTitleFallsBackAndAnIncompleteGroupIsNotChecked)
{
    // The tests' language file holds a template 906 with two of the three radio buttons and no
    // string 40139.
    const win::unique_hmodule strings = fbtest::load_strings_standin();
    ASSERT_TRUE(strings);
    fbtest::resource_module_t module(strings.get());
    std::wstring title;
    int checked = 0;
    const int32_t result = settings(iconsettings::prompts_off, [&](HWND dialog) {
        wchar_t text[128] = {};
        GetWindowTextW(dialog, text, 128);
        title = text;
        for (int id : { IDC_PROMPTS_ON, IDC_NO_PROMPT_HERE })
            checked += IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
        click(dialog, IDOK);
    });
    EXPECT_EQ(L"Icon settings", title);
    EXPECT_EQ(0, checked);
    EXPECT_EQ(2, result);
}

// The tab's icon-settings step, as the icon menu's command runs it.
class icon_settings_tab_t : public CExtensionImpl {
public:
    void run(int32_t& choice) { show_iconsetting(choice); }
};

TEST_F(Dialogs, TheTabsIconSettingsStepRunsTheDialog)
{
    hvcom::com_object<icon_settings_tab_t>* raw = nullptr;
    ASSERT_EQ(S_OK, hvcom::com_object<icon_settings_tab_t>::create_instance(&raw));
    const hvcom::com_ptr<hvcom::com_object<icon_settings_tab_t>> tab(raw);
    int32_t choice = 2;
    {
        dialog_driver_t driver([](HWND dialog) {
            click(dialog, IDC_NO_PROMPT_HERE);
            click(dialog, IDOK);
        });
        tab->run(choice);
        EXPECT_EQ(1, driver.dialogs_seen);
    }
    EXPECT_EQ(1, choice);
    dialog_driver_t cancel([](HWND dialog) {
        click(dialog, IDC_PROMPTS_ON);
        click(dialog, IDCANCEL);
    });
    tab->run(choice);
    EXPECT_EQ(1, choice) << "unchanged when cancelled";
}

// A form choice whose own handling throws at one message.
class throwing_choice_t : public manifestformselection_implementation::cdlg_choosemanifest_t {
public:
    using cdlg_choosemanifest_t::cdlg_choosemanifest_t;
    UINT throw_at = WM_INITDIALOG;
    int kind = 0;   // 0 standard, 1 COM error, 2 anything else

protected:
    bool process_window_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override
    {
        const bool handled = cdlg_choosemanifest_t::process_window_message(window, message, wparam, lparam, result);
        if (message == throw_at) {
            if (kind == 0)
                throw std::runtime_error("list gone");
            if (kind == 1)
                throw com_error(E_ACCESSDENIED);
            throw 5;
        }
        return handled;
    }
};

TEST_F(Dialogs, ExceptionWhileInitialisingEndsTheFormChoiceWithoutAChoice)
{
    struct { int kind; const wchar_t* error; } cases[] = {
        { 0, L"cdlg_choosemanifest_t::wndproc: list gone" },
        { 1, L"in cdlg_choosemanifest_t::wndproc()" },
        { 2, nullptr },
    };
    const std::vector<std::wstring> texts = { L"a", L"b" };
    for (const auto& c : cases) {
        tracetest::clear_recorded();
        dialog_driver_t driver([](HWND dialog) { click(dialog, IDOK); });
        dialogs::exception_safe_window_t<throwing_choice_t> dialog(texts);
        dialog.kind = c.kind;
        EXPECT_EQ(-1, dialog.DoModal(owner_)) << c.kind;
        EXPECT_EQ(-1, dialog.chosen_index()) << c.kind;
        if (c.error) {
            EXPECT_TRUE(traced('E', c.error)) << c.kind;
        }
        EXPECT_TRUE(traced('U', L"cdlg_choosemanifest_t: Unhandled exception during processing")) << c.kind;
        EXPECT_TRUE(traced('U', L"  hWnd ")) << c.kind;
        EXPECT_TRUE(traced('U', L", wParam ")) << c.kind;
    }
    // The COM error's code is traced.
    bool code_traced = false;
    tracetest::clear_recorded();
    {
        dialog_driver_t driver([](HWND dialog) { click(dialog, IDOK); });
        dialogs::exception_safe_window_t<throwing_choice_t> dialog(texts);
        dialog.kind = 1;
        dialog.DoModal(owner_);
    }
    for (const auto& record : tracetest::recorded())
        code_traced |= record.type == 'E' && record.text.find(std::to_wstring(static_cast<int32_t>(E_ACCESSDENIED)))
                                                 != std::wstring::npos;
    EXPECT_TRUE(code_traced);
}

TEST_F(Dialogs, ExceptionAfterInitialisationCountsAsHandledAndTheDialogGoesOn)
{
    const std::vector<std::wstring> texts = { L"a", L"b" };
    bool open_after_throw = false;
    dialog_driver_t driver([&](HWND dialog) {
        const LRESULT answer = SendMessageW(dialog, WM_APP, 0, 0);
        open_after_throw = IsWindowVisible(dialog) && answer == 0;
        click(dialog, IDOK);
    });
    dialogs::exception_safe_window_t<throwing_choice_t> dialog(texts);
    dialog.throw_at = WM_APP;
    EXPECT_EQ(IDOK, dialog.DoModal(owner_));
    EXPECT_TRUE(open_after_throw);
    EXPECT_EQ(1, dialog.chosen_index());
    EXPECT_TRUE(traced('U', L"cdlg_choosemanifest_t: Unhandled exception during processing"));
}

// An icon-settings dialog that throws while it is initialised.
class throwing_settings_t : public iconsettings_impl::cdlg_iconsetting_t {
public:
    using cdlg_iconsetting_t::cdlg_iconsetting_t;

protected:
    bool process_window_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override
    {
        if (message == WM_INITDIALOG)
            throw std::runtime_error("no buttons");
        return cdlg_iconsetting_t::process_window_message(window, message, wparam, lparam, result);
    }
};

TEST_F(Dialogs, ExceptionWhileInitialisingEndsTheIconSettings)
{
    dialog_driver_t driver([](HWND dialog) { click(dialog, IDOK); });
    dialogs::exception_safe_window_t<throwing_settings_t> dialog(iconsettings::no_prompt_here);
    EXPECT_EQ(-1, dialog.DoModal(owner_));
    EXPECT_EQ(iconsettings::no_prompt_here, dialog.result());
    EXPECT_TRUE(traced('E', L"cdlg_iconsetting_t::wndproc: no buttons"));
    EXPECT_TRUE(traced('U', L"cdlg_iconsetting_t: Unhandled exception during processing"));
}

}  // namespace
