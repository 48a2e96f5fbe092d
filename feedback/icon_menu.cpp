// The icon menu: loading and editing menu 303, the extra items, tracking it and the command
// posted for the chosen item.
#include "feedback/icon_menu.h"

#include "agent/ie8comm.h"
#include "feedback/icon_control.h"
#include "feedback/icon_messages.h"
#include "feedback/resource_strings.h"
#include "feedback/resources/resource_ids.h"
#include "support/format_text.h"
#include "support/win_handles.h"
#include "trace/trace.h"

#include <exception>

namespace icon_menu {

namespace {

struct menu_traits {
    static HMENU invalid() noexcept { return nullptr; }
    static void close(HMENU menu) noexcept { DestroyMenu(menu); }
};
using unique_hmenu = win::unique_owner<HMENU, menu_traits>;

void remove(HMENU popup, UINT id)
{
    DeleteMenu(popup, id, MF_BYCOMMAND);
}

void insert_before(HMENU popup, UINT before, UINT id, const std::wstring& text)
{
    InsertMenuW(popup, before, MF_BYCOMMAND | MF_STRING, id, text.c_str());
}

// A new text, and a new id when it differs; the item keeps its place and state.
void rename(HMENU popup, UINT id, UINT new_id, const std::wstring& text)
{
    MENUITEMINFOW item = {};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_STRING | (new_id != id ? MIIM_ID : 0u);
    item.wID = new_id;
    item.dwTypeData = const_cast<wchar_t*>(text.c_str());
    SetMenuItemInfoW(popup, id, FALSE, &item);
}

void set_text(HMENU popup, UINT id, const std::wstring& text)
{
    rename(popup, id, id, text);
}

// A page's text as a menu shows it: an ampersand of its own is doubled, so it marks no mnemonic.
std::wstring shown_as_is(const std::wstring& text)
{
    std::wstring shown;
    shown.reserve(text.size());
    for (wchar_t c : text) {
        shown += c;
        if (c == L'&')
            shown += L'&';
    }
    return shown;
}

// Page not trained, normal mode: the two prompt items in place of the edit item.
void prompt_items(HMENU popup)
{
    rename(popup, item_edit_profile, item_prompts_off, load_resource_string(IDS_MENU_PROMPTS_OFF));
    insert_before(popup, item_prompts_off, item_no_prompt_here, load_resource_string(IDS_MENU_NO_PROMPT_HERE));
    remove(popup, item_start_vkr);
}

} // namespace

void edit(HMENU popup, uint32_t menu_flags, const std::wstring& site_name)
{
    const bool trained = (menu_flags & flag_trained) != 0;
    const bool fingers = (menu_flags & flag_fingers) != 0;
    const bool personal = (menu_flags & flag_personal) != 0;
    const bool keep_add = (menu_flags & flag_keep_add_profile) != 0;
    if (trained && personal) {
        remove(popup, item_edit_profile);
        insert_before(popup, item_add_profile, item_fill_in, load_resource_string(IDS_MENU_FILL_IN));
        insert_before(popup, item_add_profile, item_edit_profile, load_resource_string(IDS_MENU_EDIT_LOGON));
        insert_before(popup, item_help, item_dashboard, load_resource_string(IDS_MENU_DASHBOARD));
        remove(popup, item_start_vkr);
        SetMenuDefaultItem(popup, item_fill_in, FALSE);
    } else if (trained) {
        if (!keep_add)
            remove(popup, item_add_profile);
        if (!(menu_flags & flag_keep_edit_profile))
            remove(popup, item_edit_profile);
    } else if (fingers && personal) {
        if (!keep_add)
            remove(popup, item_add_profile);
        else
            set_text(popup, item_add_profile, wsformat_wstr(load_resource_string(IDS_MENU_TRAIN_SITE_FORMAT).c_str(),
                                                            shown_as_is(site_name)));
        insert_before(popup, item_edit_profile, item_dashboard, load_resource_string(IDS_MENU_DASHBOARD));
        insert_before(popup, item_help, item_icon_settings, load_resource_string(IDS_MENU_ICON_SETTINGS));
        SetMenuDefaultItem(popup, item_add_profile, FALSE);
        remove(popup, item_edit_profile);
        remove(popup, item_start_vkr);
    } else if (fingers) {
        if (!keep_add)
            remove(popup, item_add_profile);
        else
            set_text(popup, item_add_profile, load_resource_string(IDS_MENU_TRAIN_PAGE));
        prompt_items(popup);
    } else if (personal) {
        remove(popup, item_add_profile);
        remove(popup, item_help);
        remove(popup, item_edit_profile);
        remove(popup, item_start_vkr);
    } else {
        rename(popup, item_add_profile, item_no_fingers, load_resource_string(IDS_MENU_NO_FINGERS));
        prompt_items(popup);
    }
}

} // namespace icon_menu

uint32_t iconctl_t::menu_command(uint32_t item_id) noexcept
{
    using namespace icon_menu;
    using namespace ffagent_window;
    switch (item_id) {
    case item_add_profile:
        return cmd_addprofile;
    case item_edit_profile:
        return cmd_editprofile;
    case item_start_vkr:
        return cmd_startvkr;
    case item_no_fingers:
        return cmd_unused;
    case item_prompts_off:
        return cmd_dontprompt_global;
    case item_no_prompt_here:
        return cmd_dontprompt_local;
    case item_help:
        return cmd_help;
    case item_dashboard:
        return cmd_dashboard;
    case item_icon_settings:
        return cmd_iconsettings;
    case item_fill_in:
        return cmd_requestfillin;
    default:
        return item_id >= first_extra_command && item_id <= last_extra_command ? item_id : 0;
    }
}

void iconctl_t::track_menu(HWND owner, POINT screen_point, HWND menu_window, uint32_t menu_flags,
                           const std::vector<menu_item_t>& extra_items, const std::wstring& site_name) noexcept
{
    TRACE_FUNCTION("iconctl_t::track_menu");
    try {
        icon_menu::unique_hmenu menu(load_menu_resource(resource_module()));
        HMENU popup = menu ? GetSubMenu(menu.get(), 0) : nullptr;
        if (!popup) {
            trace_error("no icon menu", 0);
            return;
        }
        icon_menu::edit(popup, menu_flags, site_name);
        UINT position = 0;
        for (const menu_item_t& extra : extra_items) {
            MENUITEMINFOW item = {};
            item.cbSize = sizeof(item);
            item.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_ID | MIIM_STATE;
            item.fType = MFT_STRING;
            item.fState = extra.checked ? MFS_CHECKED : MFS_UNCHECKED;
            item.wID = extra.command;
            item.dwTypeData = const_cast<wchar_t*>(extra.text.c_str());
            InsertMenuItemW(popup, position++, TRUE, &item);
        }
        if (!extra_items.empty())
            InsertMenuW(popup, position, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        const int chosen = static_cast<int>(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTALIGN | TPM_RIGHTBUTTON,
                                                           screen_point.x, screen_point.y, 0, menu_window, nullptr));
        if (chosen > 0)
            PostMessageW(owner, icm_request_message(), menu_command(static_cast<uint32_t>(chosen)), icm_command);
    } catch (const std::exception& e) {
        trace_error_texts("std:", e.what());
    } catch (...) {
        trace_error("oo", 0);
    }
}
