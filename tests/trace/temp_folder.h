// A fresh folder under the temporary folder for one test, removed with its contents afterwards.
#pragma once

#include <string>

#include <windows.h>

namespace tracetest {

class temp_folder_t {
public:
    temp_folder_t();
    ~temp_folder_t();
    temp_folder_t(const temp_folder_t&) = delete;
    temp_folder_t& operator=(const temp_folder_t&) = delete;
    const std::wstring& path() const { return path_; }  // with a backslash

private:
    std::wstring path_;
};

bool write_whole_file(const std::wstring& path, const std::string& bytes);
bool path_exists(const std::wstring& path);

}  // namespace tracetest
