#include "registry_snapshot.h"

#include <algorithm>

namespace {

std::wstring describe_value(DWORD type, const std::vector<BYTE>& data, DWORD size)
{
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0')
            text.pop_back();
        return (type == REG_SZ ? L"sz:" : L"expand_sz:") + text;
    }
    if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD number = *reinterpret_cast<const DWORD*>(data.data());
        return L"dword:" + std::to_wstring(number);
    }
    return L"type" + std::to_wstring(type) + L":" + std::to_wstring(size) + L" bytes";
}

void snapshot_key(HKEY key, const std::wstring& prefix, std::vector<std::wstring>& lines)
{
    lines.push_back(prefix);
    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        DWORD name_length = 16384;
        DWORD type = 0;
        std::vector<BYTE> data(65536);
        DWORD size = static_cast<DWORD>(data.size());
        LONG status = RegEnumValueW(key, index, name, &name_length, nullptr, &type, data.data(), &size);
        if (status != ERROR_SUCCESS)
            break;
        std::wstring value_name = name_length ? std::wstring(name, name_length) : L"@";
        lines.push_back(prefix + L"|" + value_name + L"=" + describe_value(type, data, size));
    }
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD name_length = 256;
        if (RegEnumKeyExW(key, index, name, &name_length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY child = nullptr;
        if (RegOpenKeyExW(key, name, 0, KEY_READ, &child) == ERROR_SUCCESS) {
            snapshot_key(child, prefix + L"\\" + name, lines);
            RegCloseKey(child);
        }
    }
}

} // namespace

std::vector<std::wstring> registry_snapshot(HKEY root, const std::wstring& path)
{
    std::vector<std::wstring> lines;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return lines;
    snapshot_key(key, L"", lines);
    RegCloseKey(key);
    std::sort(lines.begin(), lines.end());
    return lines;
}

bool registry_key_exists(HKEY root, const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void registry_delete_tree(HKEY root, const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    for (;;) {
        wchar_t name[256];
        DWORD name_length = 256;
        if (RegEnumKeyExW(key, 0, name, &name_length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        registry_delete_tree(key, name);
        if (registry_key_exists(key, name))
            break;                                      // cannot be deleted: stop rather than loop
    }
    RegCloseKey(key);
    RegDeleteKeyW(root, path.c_str());
}

void registry_set_string(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}
