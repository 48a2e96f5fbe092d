#include "feedback/browser_version.h"

#include "support/win_handles.h"

#include <cwchar>

namespace {

constexpr long default_major = 7;
constexpr DWORD version_chars = 50;

} // namespace

long browser_major_from_text(const wchar_t* version) noexcept
{
    if (!version)
        return 0;
    // A full stop is no digit in any base, so the number ends at the first one.
    return std::wcstol(version, nullptr, 0);
}

long browser_major_version(HKEY root, const wchar_t* subkey) noexcept
{
    win::unique_hkey key;
    if (RegOpenKeyExW(root, subkey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return default_major;
    wchar_t text[version_chars + 1] = {};
    DWORD type = 0;
    DWORD bytes = version_chars * sizeof(wchar_t);
    if (RegQueryValueExW(key.get(), L"Version", nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes)
            != ERROR_SUCCESS
        || (type != REG_SZ && type != REG_EXPAND_SZ))
        return default_major;
    text[bytes / sizeof(wchar_t)] = L'\0';   // the stored value need not be terminated
    if (!text[0])
        return default_major;
    return browser_major_from_text(text);
}

bool is_ie8() noexcept
{
    return browser_major_version(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Internet Explorer") >= 8;
}
