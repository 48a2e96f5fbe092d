#include "tests/support/test_files.h"

namespace hvtest {
namespace {

void remove_tree(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    const std::wstring long_folder = L"\\\\?\\" + folder;
    HANDLE found = FindFirstFileW((long_folder + L"*").c_str(), &data);
    if (found != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                remove_tree(folder + name + L"\\");
            else
                DeleteFileW((long_folder + name).c_str());
        } while (FindNextFileW(found, &data));
        FindClose(found);
    }
    RemoveDirectoryW(long_folder.c_str());
}

}  // namespace

temp_folder_t::temp_folder_t(const wchar_t* tag)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static LONG counter = 0;
    path_ = std::wstring(temp) + L"hv_" + tag + L"_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
            std::to_wstring(InterlockedIncrement(&counter)) + L"\\";
    remove_tree(path_);
    CreateDirectoryW(path_.c_str(), nullptr);
}

temp_folder_t::~temp_folder_t() { remove_tree(path_); }

bool copy_file_to(const std::wstring& file, const std::wstring& folder)
{
    const std::wstring name = file.substr(file.find_last_of(L"\\/") + 1);
    return CopyFileW(file.c_str(), (folder + name).c_str(), FALSE) != 0;
}

bool make_folders(const std::wstring& path)
{
    for (std::size_t i = 3; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == L'\\') {
            const std::wstring level = L"\\\\?\\" + path.substr(0, i);
            if (!CreateDirectoryW(level.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
                return false;
        }
    }
    return true;
}

bool write_file(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

bool path_exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace hvtest
