#include "feedback/dialogs/icon_settings.h"

#include "feedback/resource_strings.h"
#include "feedback/resources/resource_ids.h"
#include "trace/trace.h"

#include <string>

namespace iconsettings_impl {

namespace {

constexpr wchar_t default_title[] = L"Icon settings";

} // namespace

INT_PTR cdlg_iconsetting_t::DoModal(HWND owner) noexcept
{
    return run_modal(resource_module(), IDD_ICON_SETTINGS, owner);
}

bool cdlg_iconsetting_t::process_window_message(HWND, UINT message, WPARAM wparam, LPARAM, LRESULT& result)
{
    switch (message) {
    case WM_INITDIALOG:
        on_init_dialog();
        result = TRUE;
        return true;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_PROMPTS_ON:
            current_ = iconsettings::prompts_on;
            return true;
        case IDC_NO_PROMPT_HERE:
            current_ = iconsettings::no_prompt_here;
            return true;
        case IDC_PROMPTS_OFF:
            current_ = iconsettings::prompts_off;
            return true;
        case IDOK:
            result_ = current_;
            end_dialog(IDOK);
            return true;
        case IDCANCEL:
            end_dialog(IDCANCEL);
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

void cdlg_iconsetting_t::on_init_dialog()
{
    center_window();
    set_icons(resource_module(), IDI_DIALOG_ICON);
    const std::wstring title = load_resource_string(IDS_MENU_ICON_SETTINGS);
    SetWindowTextW(window(), title.empty() ? default_title : title.c_str());
    if (item(IDC_PROMPTS_ON) && item(IDC_NO_PROMPT_HERE) && item(IDC_PROMPTS_OFF)) {
        int checked = IDC_PROMPTS_ON;
        if (current_ == iconsettings::no_prompt_here)
            checked = IDC_NO_PROMPT_HERE;
        else if (current_ == iconsettings::prompts_off)
            checked = IDC_PROMPTS_OFF;
        CheckRadioButton(window(), IDC_PROMPTS_ON, IDC_PROMPTS_OFF, checked);
    }
}

} // namespace iconsettings_impl

void show_iconsetting(iconsettings::type_t& type) noexcept
{
    TRACE_FUNCTION("show_iconsetting");
    iconsettings_impl::CExceptionSafeWindow dialog(type);
    dialog.DoModal(GetActiveWindow());
    type = dialog.result();
}
