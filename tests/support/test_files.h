// Files and folders that tests arrange: a temporary folder per test, whole files, copies.
#pragma once

#include <string>

#include <windows.h>

namespace hvtest {

// A new folder under the temporary folder, removed with its contents on destruction.
class temp_folder_t {
public:
    explicit temp_folder_t(const wchar_t* tag);
    ~temp_folder_t();
    temp_folder_t(const temp_folder_t&) = delete;
    temp_folder_t& operator=(const temp_folder_t&) = delete;
    const std::wstring& path() const { return path_; }  // with a backslash

private:
    std::wstring path_;
};

bool copy_file_to(const std::wstring& file, const std::wstring& folder);
bool make_folders(const std::wstring& path);  // for arranging tests, not the code under test
bool write_file(const std::wstring& path, const std::string& bytes);
bool path_exists(const std::wstring& path);

}  // namespace hvtest
