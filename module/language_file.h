#pragma once
// Finding a library's language resource file the way the down-level loader does:
// "<folder>\<language name>\<file name>.mui", for the user's and then the system's
// user-interface language, full name ("de-DE") before the language alone ("de").
#include <windows.h>

#include <string>
#include <vector>

// True when the system needs the plug-in to load its language resource file itself:
// the 9x family, or an NT system before Vista.
bool needs_own_resource_module(const OSVERSIONINFOW& version) noexcept;

std::vector<std::wstring> language_file_candidates(const std::wstring& module_path,
                                                   const std::vector<std::wstring>& language_names);

// Language names of the user's and the system's user-interface languages, without repeats.
std::vector<std::wstring> ui_language_names();

// The first candidate that loads as a data file; null when none does.
HMODULE load_language_file(const std::wstring& module_path, const std::vector<std::wstring>& language_names) noexcept;
