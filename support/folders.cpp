#include "support/folders.h"

#include <shlobj.h>

#include "support/paths.h"
#include "support/win_handles.h"
#include "trace/trace.h"

namespace {

using sh_get_folder_path_t = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);

// SHFOLDER.DLL from the system folder, loaded once and left loaded.
sh_get_folder_path_t sh_get_folder_path() noexcept
{
    static const sh_get_folder_path_t function = []() -> sh_get_folder_path_t {
        HMODULE library = load_system_library(L"SHFOLDER.DLL");
        if (!library)
            return nullptr;
        return reinterpret_cast<sh_get_folder_path_t>(reinterpret_cast<void*>(GetProcAddress(library, "SHGetFolderPathW")));
    }();
    return function;
}

// APPDATA with a backslash and unified separators, or empty (traced).
std::wstring appdata_folder()
{
    const std::wstring appdata = get_env_var(L"APPDATA");
    if (appdata.empty()) {
        trace_lasterror("failed to get appdata");
        return {};
    }
    return unify_separators(add_backslash(appdata));
}

}  // namespace

bool is_absolute_path(const std::wstring& path)
{
    auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (path.size() >= 3 && ((path[0] | 0x20) >= L'a' && (path[0] | 0x20) <= L'z') && path[1] == L':' &&
        separator(path[2]))
        return true;
    return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}

std::wstring get_system_folder()
{
    wchar_t buffer[MAX_PATH];
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return add_backslash(std::wstring(buffer, length));
}

HMODULE load_system_library(const wchar_t* file_name)
{
    const std::wstring folder = get_system_folder();
    if (folder.empty() || !file_name || !*file_name)
        return nullptr;
    return LoadLibraryW((folder + file_name).c_str());
}

std::wstring get_local_appdata_folder()
{
    std::wstring folder = get_env_var(L"LOCALAPPDATA");
    if (folder.empty()) {
        wchar_t buffer[MAX_PATH] = {};
        const sh_get_folder_path_t function = sh_get_folder_path();
        if (function && SUCCEEDED(function(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                           SHGFP_TYPE_CURRENT, buffer)))
            folder.assign(buffer);
        if (folder.empty()) {
            trace_lasterror("failed to get localappdata");
            return {};
        }
    }
    return unify_separators(add_backslash(folder));
}

std::wstring get_templates_folder()
{
    const std::wstring appdata = appdata_folder();
    return appdata.empty() ? appdata : appdata + L"Halvorn\\TAV\\Templates\\";
}

std::wstring get_user_data_folder()
{
    const std::wstring appdata = appdata_folder();
    return appdata.empty() ? appdata : appdata + L"Halvorn\\TAV\\";
}

std::wstring get_local_user_data_folder()
{
    const std::wstring local = get_local_appdata_folder();
    return local.empty() ? local : local + L"Halvorn\\TAV\\";
}

std::wstring get_program_files_folder()
{
    static const std::wstring folder = add_backslash(get_env_var(L"ProgramFiles"));
    return folder;
}

std::wstring get_bin_dir()
{
    win::unique_hkey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Halvorn\\Applications", 0, KEY_READ, key.put()) !=
        ERROR_SUCCESS)
        return add_backslash(get_env_var(L"ProgramFiles")) + L"halvorn\\bin\\";

    // REG_SZ or REG_EXPAND_SZ (not expanded), within 260 characters with its terminator.
    wchar_t buffer[260];
    DWORD type = 0;
    DWORD size = sizeof(buffer);
    if (RegQueryValueExW(key.get(), L"BinDir", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || size < sizeof(wchar_t) || size % sizeof(wchar_t) != 0 ||
        buffer[size / sizeof(wchar_t) - 1] != 0)
        return {};
    return add_backslash(std::wstring(buffer));
}

std::wstring get_bin_folder()
{
    static const std::wstring folder = get_bin_dir();
    return folder;
}

std::wstring get_bin_templates_folder()
{
    // Without a bin folder there is none below it: a bare "templates\" would match any such
    // folder anywhere in a path.
    static const std::wstring folder = get_bin_folder().empty() ? std::wstring() : get_bin_folder() + L"templates\\";
    return folder;
}
