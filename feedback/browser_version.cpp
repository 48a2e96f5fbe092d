#include "feedback/browser_version.h"

#include <cwchar>
#include <string>

namespace {

constexpr long default_major = 7;
constexpr DWORD version_chars = 50;

class registry_key {
public:
    registry_key() = default;
    ~registry_key()
    {
        if (key_)
            RegCloseKey(key_);
    }
    registry_key(const registry_key&) = delete;
    registry_key& operator=(const registry_key&) = delete;
    HKEY* put() noexcept { return &key_; }
    HKEY get() const noexcept { return key_; }

private:
    HKEY key_ = nullptr;
};

} // namespace

long browser_major_from_text(const wchar_t* version) noexcept
{
    if (!version)
        return 0;
    std::wstring major(version);
    std::wstring::size_type stop = major.find(L'.');
    if (stop != std::wstring::npos)
        major.erase(stop);
    return std::wcstol(major.c_str(), nullptr, 0);
}

long browser_major_version(HKEY root, const wchar_t* subkey) noexcept
{
    registry_key key;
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
