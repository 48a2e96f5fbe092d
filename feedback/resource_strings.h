#pragma once
// User-visible texts of the plug-in: string resources looked up by number in the resource
// module, with the product name put in for "<<%PN%>>", and the icon menu's resource.
//
//   balloon_text = load_resource_string(IDS_TRAINING_TEXT);
#include <windows.h>

#include <cstddef>
#include <string>

// The module strings, the menu and the dialogs come from (null: the host executable).
HMODULE resource_module() noexcept;
// The plug-in module itself: its window classes and its filmstrip.
HINSTANCE plugin_instance() noexcept;

// The string at index of one string-table block of the given size. Every length is checked
// against the block, so a malformed block gives false; so does an empty string.
bool string_in_block(const void* block, std::size_t bytes, unsigned index, std::wstring& text);

// String id of module: its block in the neutral language, then in the user's user-interface
// language (primary language only), then by the platform's own language search; when none
// holds it, LoadStringW (at most 259 characters). Returns the length found (0: none).
std::size_t find_string_resource(HMODULE module, UINT id, std::wstring& text);

// String id of the resource module with the product name in place of its placeholder; empty
// when the string is missing.
std::wstring load_resource_string(UINT id);

// Menu 303 of module, by the same language order as the strings; null when it is missing.
// The caller destroys the menu.
HMENU load_menu_resource(HMODULE module) noexcept;
inline constexpr UINT IDR_ICON_MENU = 303;   // IDR_ICON_MENU_RESOURCE of the resource scripts
