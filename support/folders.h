// The product's data folders, the symbolic form of paths inside them, and folder creation.
// Every folder ends with a backslash unless it is empty (its source is missing).
#pragma once

#include <string>

#include <windows.h>

// --- folders ---
// "LOCALAPPDATA", else the shell's local application data folder. Read on every call.
std::wstring get_local_appdata_folder();
// "APPDATA" + "Halvorn\TAV\Templates\". Read on every call.
std::wstring get_templates_folder();
// "APPDATA" + "Halvorn\TAV\". Read on every call.
std::wstring get_user_data_folder();
// The local application data folder + "Halvorn\TAV\", or empty.
std::wstring get_local_user_data_folder();
// "ProgramFiles", once per process.
std::wstring get_program_files_folder();
// HKLM "SOFTWARE\Halvorn\Applications" "BinDir"; without the key, the program-files folder +
// "halvorn\bin\". Once per process.
std::wstring get_bin_folder();
// The bin folder + "templates\" (empty without a bin folder), once per process.
std::wstring get_bin_templates_folder();
// The bin folder read afresh (the value is empty when the key exists without a usable value).
std::wstring get_bin_dir();

// A drive path ("C:\", "C:/") or a UNC path: one that the library search order plays no part in.
bool is_absolute_path(const std::wstring& path);
// The system folder with a backslash; empty when it cannot be read.
std::wstring get_system_folder();
// A system library loaded by its full path in the system folder, never from the current
// folder or the search path. Null on failure; the caller owns one reference.
HMODULE load_system_library(const wchar_t* file_name);

// --- symbolic paths ---
// A path inside the templates, user-data, local user-data or bin templates folder with that
// folder replaced by "rux::", "tav::", "usr::" or "dbg::"; always lower case, separators unified.
std::wstring path_to_symbolic(const std::wstring& path);
std::wstring path_to_symbolic_a(const std::string& utf8_path);

// --- folder creation and long paths ---
// Creates the folder and every missing folder above it; true when it exists afterwards.
bool create_directories(const std::wstring& path);
// Whether FindFirstFileW finds anything inside the folder.
bool directory_exists(const std::wstring& path);
// One folder, through its long-path form; true on success.
bool make_directory(const std::wstring& path);
// On the NT family a path longer than 248 characters gets the "\\?\" form.
std::wstring to_long_path(const std::wstring& path);
// "\\?\" in front (for a UNC path "\\?\UNC\"), with backslashes only.
std::wstring add_long_path_prefix(const std::wstring& path);
std::wstring strip_long_path_prefix(const std::wstring& path);
bool has_long_path_prefix(const std::wstring& path);
