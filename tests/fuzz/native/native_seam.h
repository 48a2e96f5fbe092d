// What a fuzz target controls of the native Win32 stand-in (include/windows.h): the files of
// its in-memory file system, the named sections, the environment and the settings library's
// answers; and what it checks afterwards: that every handle and view a decoder opened was
// released again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace native_seam {

// A file, by its full path ("C:\..."; letter case, separators, "." and ".." as Windows reads
// them). A mapped view of a file is a heap copy of exactly the bytes mapped, so a read past
// its end is an overrun that AddressSanitizer reports.
void put_file(const std::wstring& path, const uint8_t* bytes, size_t size);
void put_file(const std::wstring& path, const std::string& bytes);
void remove_files();

// A named section, as another process creates it (CreateFileMappingW with a name); views of
// it share one heap block of exactly `size` bytes.
void put_section(const std::wstring& name, const uint8_t* bytes, size_t size);
void remove_sections();

void set_environment(const std::wstring& name, const std::wstring& value);

// Answers of the settings library by setting name; a name without one reads as absent.
void set_setting(const std::wstring& name, const std::wstring& value);
void remove_settings();

// Kernel handles (files, searches, mappings) and views open right now.
size_t open_handles();
size_t open_views();

// The folders the default environment gives (each with its trailing backslash).
extern const wchar_t* const appdata_folder;          // APPDATA
extern const wchar_t* const local_appdata_folder;    // LOCALAPPDATA
extern const wchar_t* const program_files_folder;    // ProgramFiles

}  // namespace native_seam
