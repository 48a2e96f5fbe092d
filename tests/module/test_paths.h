#pragma once
// Files beside the running test program (the build's one output folder).
#include <windows.h>

#include <string>

inline std::wstring beside_test_program(const wchar_t* file_name)
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    folder.resize(folder.find_last_of(L"\\/") + 1);
    return folder + file_name;
}

inline const wchar_t kBrandingKey[] = L"SOFTWARE\\Halvorn\\Branding\\Common";
