#include "matcher/install/registry_install.h"

#include <windows.h>

#include "matcher/configuration/edition.h"
#include "matcher/install/default_records.h"

namespace {

constexpr uint8_t kInstalledDevice = 0;
constexpr const char* kInstalledDeviceKey = "00";

const TK_EditionColumn& column() { return TK_editionColumnOfType(TK_LIBRARY_EDITION_TYPE); }

std::string device_key_path() { return std::string(column().device_settings_key) + "\\" + kInstalledDeviceKey; }

std::string system_message(LONG code)
{
    char text[256] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                   static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
    std::string s(text, n);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.'))
        s.pop_back();
    return s.empty() ? "error " + std::to_string(code) : s + " (error " + std::to_string(code) + ")";
}

[[noreturn]] void fail(const std::string& what, LONG code)
{
    throw MC_InstallError(what + ": " + system_message(code));
}

class key_owner {
public:
    key_owner() = default;
    ~key_owner()
    {
        if (key_)
            RegCloseKey(key_);
    }
    key_owner(const key_owner&) = delete;
    key_owner& operator=(const key_owner&) = delete;
    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

void create_key(const std::string& path, key_owner& key)
{
    const LONG r = RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_QUERY_VALUE,
                                   nullptr, key.out(), nullptr);
    if (r != ERROR_SUCCESS)
        fail("cannot create HKEY_LOCAL_MACHINE\\" + path, r);
}

// Opens a key for removal; false when it does not exist.
bool open_key(const std::string& path, key_owner& key)
{
    const LONG r = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_SET_VALUE | KEY_QUERY_VALUE, key.out());
    if (r == ERROR_FILE_NOT_FOUND)
        return false;
    if (r != ERROR_SUCCESS)
        fail("cannot open HKEY_LOCAL_MACHINE\\" + path, r);
    return true;
}

// Deletes a key that holds neither values nor subkeys; true when it was deleted.
bool delete_if_empty(const std::string& path)
{
    DWORD subkeys = 0, values = 0;
    {
        key_owner key;
        if (!open_key(path, key))
            return false;
        const LONG r = RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                                        nullptr, nullptr, nullptr, nullptr);
        if (r != ERROR_SUCCESS)
            fail("cannot read HKEY_LOCAL_MACHINE\\" + path, r);
    }
    if (subkeys != 0 || values != 0)
        return false;
    const LONG r = RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str());
    if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND)
        fail("cannot delete HKEY_LOCAL_MACHINE\\" + path, r);
    return r == ERROR_SUCCESS;
}

}  // namespace

std::string MC_toolkitKeyPath() { return std::string("HKEY_LOCAL_MACHINE\\") + column().toolkit_key; }

void MC_installSettings(const uint8_t* record_key)
{
    const std::vector<MC_SettingRecord> records = MC_defaultSettingRecords(kInstalledDevice, record_key);
    {
        key_owner toolkit, device_settings;
        create_key(column().toolkit_key, toolkit);
        create_key(column().device_settings_key, device_settings);
    }
    key_owner device;
    const std::string path = device_key_path();
    create_key(path, device);
    for (const MC_SettingRecord& record : records) {
        const LONG r = RegSetValueExA(device.get(), record.name.c_str(), 0, REG_BINARY, record.bytes.data(),
                                      static_cast<DWORD>(record.bytes.size()));
        if (r != ERROR_SUCCESS)
            fail("cannot write the value " + record.name + " under HKEY_LOCAL_MACHINE\\" + path, r);
    }
}

bool MC_removeSettings()
{
    bool removed = false;
    const std::string path = device_key_path();
    {
        key_owner device;
        if (open_key(path, device)) {
            for (const std::string& name : MC_settingRecordNames()) {
                const LONG r = RegDeleteValueA(device.get(), name.c_str());
                if (r == ERROR_SUCCESS)
                    removed = true;
                else if (r != ERROR_FILE_NOT_FOUND)
                    fail("cannot delete the value " + name + " under HKEY_LOCAL_MACHINE\\" + path, r);
            }
        }
    }
    // Innermost first: each key goes only when nothing else is left in it.
    removed = delete_if_empty(path) || removed;
    removed = delete_if_empty(column().device_settings_key) || removed;
    removed = delete_if_empty(column().toolkit_key) || removed;
    return removed;
}
