// Path pieces and a few system values.
#pragma once

#include <string>

#include <windows.h>

std::wstring add_backslash(const std::wstring& path);  // unless empty or ending in '\' or '/'
// Every '\' and '/' becomes the first of the two that occurs in the path.
std::wstring unify_separators(const std::wstring& path);
// Index of the last '\', '/' or ':'; npos when none.
std::wstring::size_type find_last_separator(const std::wstring& path);
// Cut after the last separator: the folder keeps the separator. Either output may be null.
void split_dir_file(const std::wstring& path, std::wstring* folder, std::wstring* name);
// The name cut before its last '.', unless there is none or it is the last character.
std::wstring strip_extension(const std::wstring& name);

std::wstring get_env_var(const wchar_t* name);  // unset or 260 characters or more: empty
std::wstring expand_env(const std::wstring& text);  // empty or failure: empty
std::wstring get_module_file_name(HMODULE module);  // empty on failure
// The module this code is linked into (the plug-in, or a test program), not the process's executable.
HMODULE this_module() noexcept;
HWND top_level_of_child(HWND window);  // climbs parents while the window is a child
