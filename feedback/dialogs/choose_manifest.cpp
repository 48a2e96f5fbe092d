#include "feedback/dialogs/choose_manifest.h"

#include "feedback/resource_strings.h"
#include "feedback/resources/resource_ids.h"
#include "trace/trace.h"

#include <commctrl.h>

namespace manifestformselection_implementation {

namespace {

constexpr int column_margin = 8;
// Longest row text read back; a longer one counts as unreadable.
constexpr size_t longest_row_text = 0x8000;

// The whole text of a row, read with a larger buffer while the list fills the one it got.
bool row_text(HWND list, int row, std::wstring& text)
{
    for (size_t capacity = 260; capacity <= longest_row_text; capacity *= 2) {
        std::wstring buffer(capacity, L'\0');
        LVITEMW item = {};
        item.iSubItem = 0;
        item.pszText = &buffer[0];
        item.cchTextMax = static_cast<int>(capacity);
        const auto length = static_cast<size_t>(SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
        if (length + 1 < capacity) {
            buffer.resize(length);
            text = std::move(buffer);
            return true;
        }
    }
    return false;
}

} // namespace

INT_PTR cdlg_choosemanifest_t::DoModal(HWND owner) noexcept
{
    INITCOMMONCONTROLSEX classes = { sizeof(classes), ICC_LISTVIEW_CLASSES };
    InitCommonControlsEx(&classes);
    return run_modal(resource_module(), IDD_CHOOSE_MANIFEST, owner);
}

bool cdlg_choosemanifest_t::process_window_message(HWND, UINT message, WPARAM wparam, LPARAM lparam,
                                                   LRESULT& result)
{
    switch (message) {
    case WM_INITDIALOG:
        on_init_dialog();
        result = TRUE;   // the dialog manager sets the focus
        return true;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            close(IDOK);
            return true;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            close(IDCANCEL);
            return true;
        }
        return false;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lparam);
        if (!header || header->idFrom != IDC_FORM_LIST)
            return false;
        if (header->code == LVN_ITEMCHANGED) {
            if (reinterpret_cast<const NMLISTVIEW*>(lparam)->uChanged & LVIF_STATE)
                enable_ok();
            result = 0;
            return true;
        }
        if (header->code == NM_DBLCLK) {
            if (row_selected())
                close(IDOK);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void cdlg_choosemanifest_t::on_init_dialog()
{
    center_window();
    set_icons(resource_module(), IDI_DIALOG_ICON);
    list_ = item(IDC_FORM_LIST);

    RECT list_rect = {};
    GetWindowRect(list_, &list_rect);
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.cx = (list_rect.right - list_rect.left) - column_margin;
    column.pszText = const_cast<wchar_t*>(L"");
    SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);

    for (const std::wstring& text : texts_) {
        LVITEMW row = {};
        row.mask = LVIF_TEXT;
        row.iItem = 0;
        row.pszText = const_cast<wchar_t*>(text.c_str());
        SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
    }
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list_, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    enable_ok();

    // OK is the default button, whatever the template says.
    HWND ok = item(IDOK);
    for (HWND child = GetWindow(window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child != ok && (SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            SendMessageW(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    SendMessageW(ok, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    if (SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0) == 0)
        EnableWindow(ok, FALSE);
}

bool cdlg_choosemanifest_t::row_selected() const noexcept
{
    return SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) != -1;
}

void cdlg_choosemanifest_t::enable_ok() const noexcept
{
    EnableWindow(item(IDOK), row_selected() ? TRUE : FALSE);
}

void cdlg_choosemanifest_t::close(INT_PTR result) noexcept
{
    if (result == IDOK && list_) {
        const auto row = static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        std::wstring text;
        try {
            if (row >= 0 && row_text(list_, row, text)) {
                for (size_t i = 0; i < texts_.size(); ++i) {
                    if (texts_[i] == text) {
                        chosen_ = static_cast<int32_t>(i);
                        break;
                    }
                }
            }
        } catch (...) {
            trace_error("cdlg_choosemanifest_t: row text oo", 0);
        }
    }
    if (list_)
        SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
    end_dialog(result);
}

int32_t choose_among(HWND owner, const std::vector<std::wstring>& texts) noexcept
{
    CExceptionSafeWindow dialog(texts);
    dialog.DoModal(owner);
    return dialog.chosen_index();
}

} // namespace manifestformselection_implementation
