#include "support/paths.h"

#include <vector>

std::wstring add_backslash(const std::wstring& path) {
    if (path.empty() || path.back() == L'\\' || path.back() == L'/')
        return path;
    return path + L"\\";
}

std::wstring unify_separators(const std::wstring& path) {
    const std::size_t first = path.find_first_of(L"\\/");
    if (first == std::wstring::npos)
        return path;
    const wchar_t separator = path[first];
    std::wstring result = path;
    for (wchar_t& c : result)
        if (c == L'\\' || c == L'/')
            c = separator;
    return result;
}

std::wstring::size_type find_last_separator(const std::wstring& path) { return path.find_last_of(L"\\/:"); }

void split_dir_file(const std::wstring& path, std::wstring* folder, std::wstring* name) {
    const std::size_t separator = find_last_separator(path);
    std::wstring folder_part, name_part;
    if (separator == std::wstring::npos) {
        name_part = path;
    } else {
        folder_part = path.substr(0, separator + 1);
        name_part = path.substr(separator + 1);
    }
    if (folder)
        *folder = std::move(folder_part);
    if (name)
        *name = std::move(name_part);
}

std::wstring strip_extension(const std::wstring& name) {
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos || dot + 1 == name.size())
        return name;
    return name.substr(0, dot);
}

std::wstring get_env_var(const wchar_t* name) {
    if (!name)
        return {};
    wchar_t buffer[260];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 260);
    // 0: unset; 260 or more: did not fit (the call then gives the size it needs).
    if (length == 0 || length >= 260)
        return {};
    return std::wstring(buffer, length);
}

std::wstring expand_env(const std::wstring& text) {
    if (text.empty())
        return {};
    wchar_t local[256];
    DWORD needed = ExpandEnvironmentStringsW(text.c_str(), local, 256);
    if (needed == 0)
        return {};
    if (needed <= 256)
        return std::wstring(local, needed - 1);
    std::vector<wchar_t> buffer(needed);
    const DWORD written = ExpandEnvironmentStringsW(text.c_str(), buffer.data(), needed);
    if (written == 0 || written > needed)
        return {};
    return std::wstring(buffer.data(), written - 1);
}

HMODULE this_module() noexcept {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&this_module), &module);
    return module;
}

std::wstring get_module_file_name(HMODULE module) {
    wchar_t buffer[520];
    const DWORD length = GetModuleFileNameW(module, buffer, 520);
    // A full buffer means the name was cut.
    if (length == 0 || length >= 520)
        return {};
    return std::wstring(buffer, length);
}

HWND top_level_of_child(HWND window) {
    while (window && IsWindow(window) && (GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) {
        HWND parent = GetParent(window);
        if (!parent)
            break;
        window = parent;
    }
    return window;
}
