#pragma once
// The feedback icon's context menu: the first submenu of menu resource 303, edited for the
// page and the mode, with the ids of its items and the commands they stand for.
#include "feedback/resources/resource_ids.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace icon_menu {

// Items of the resource menu.
enum resource_item_t : UINT {
    item_help = IDM_HELP,
    item_start_vkr = IDM_START_VKR,
    item_add_profile = IDM_ADD_PROFILE,
    item_edit_profile = IDM_EDIT_PROFILE,
};

// Items the edits put in.
enum added_item_t : UINT {
    item_no_fingers = 35000,
    item_prompts_off = 35001,
    item_no_prompt_here = 35002,
    item_dashboard = 35003,
    item_icon_settings = 35004,
    item_fill_in = 35005,
};

// Bits of the menu flags the owner answers ("HV_ICM_REQUEST" code 3).
enum menu_flag_t : uint32_t {
    flag_trained = 0x01,
    flag_fingers = 0x02,
    flag_personal = 0x04,
    flag_keep_add_profile = 0x10,
    flag_keep_edit_profile = 0x20,
};

// The ids reserved for extra items, which stand for themselves.
inline constexpr uint32_t first_extra_command = 29012;
inline constexpr uint32_t last_extra_command = 29511;

// The command of a double click on the badge.
inline constexpr WPARAM cmd_double_click = 29011;

// Edits the popup for the menu flags, by command id; the texts come from the resource strings
// (the site name fills the one text argument of the personal mode's training item).
void edit(HMENU popup, uint32_t menu_flags, const std::wstring& site_name);

} // namespace icon_menu
