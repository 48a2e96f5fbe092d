#pragma once
// A file in the temporary folder that lives as long as its owner.
#include <windows.h>

#include <string>

class temp_file {
public:
    // Writes the bytes as they stand (the quick-link file is UTF-8).
    explicit temp_file(const std::string& bytes, const wchar_t* extension = L".txt")
    {
        wchar_t folder[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, folder);
        static LONG counter = 0;
        path_ = std::wstring(folder) + L"hv_ext_" + std::to_wstring(GetCurrentProcessId()) + L"_"
                + std::to_wstring(InterlockedIncrement(&counter)) + extension;
        HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
            CloseHandle(file);
        }
    }
    ~temp_file() { DeleteFileW(path_.c_str()); }
    temp_file(const temp_file&) = delete;
    temp_file& operator=(const temp_file&) = delete;

    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};
