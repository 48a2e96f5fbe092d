#include "matcher_registry.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <windows.h>

#include "matcher/configuration/key_material.h"
#include "matcher/configuration/registry_records.h"
#include "matcher/install/registry_install.h"

namespace {

void check(LONG r, const char* what)
{
    if (r != ERROR_SUCCESS) {
        char text[160];
        std::snprintf(text, sizeof text, "registry: %s failed with %ld", what, r);
        throw std::runtime_error(text);
    }
}

class key_owner {
public:
    explicit key_owner(const std::string& path)
    {
        check(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                              nullptr),
              path.c_str());
    }
    ~key_owner() { RegCloseKey(key_); }
    key_owner(const key_owner&) = delete;
    key_owner& operator=(const key_owner&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

const uint8_t* record_key()
{
    static MC_KeySet keys;
    MC_builtinKeySet(keys);
    return keys.key(MC_KeyId::registry_records);
}

uint32_t bits_of(float f)
{
    uint32_t v;
    std::memcpy(&v, &f, sizeof v);
    return v;
}

}  // namespace

matcher_registry::matcher_registry() { remove_all(); }

matcher_registry::~matcher_registry() { remove_all(); }

void matcher_registry::remove_all()
{
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, toolkit_path);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, toolkit_path);
}

std::string matcher_registry::path_of(uint8_t where)
{
    if (where == toolkit)
        return toolkit_path;
    char name[3];
    std::snprintf(name, sizeof name, "%02X", where);
    return std::string(device_settings_path) + "\\" + name;
}

const char* matcher_registry::default_map_text(const char* name)
{
    if (std::strcmp(name, "MC_P1") == 0)
        return "97 0.000106, 77 0.000423, 69 0.001587, 63 0.005396, 58 0.011534, 48 0.056927, 44 0.115336, "
               "36 0.424522, 14 10.4923, -31 99.07413";
    if (std::strcmp(name, "MC_P4") == 0)
        return "68 0.000106, 56 0.001164, 48 0.005291, 45 0.010793, 39 0.05005, 36 0.103485, 33 0.207817, "
               "25 1.206902, 13 9.573108, -27 99.14365";
    if (std::strcmp(name, "MC_P4S") == 0)
        return "73 0.000029, 62 0.000116, 58 0.000202, 55 0.000405, 52 0.0011, 50 0.00168, 48 0.00289, "
               "45 0.01, 40 0.125, 35 0.962, 26 9.61, 22 19.9";
    if (std::strcmp(name, "MC_PP5") == 0)
        return "0.306 0.227 0.183 0.175, 0 0.63 0.479 0.353, 0 0 0.759 0.634, 0 0 0 0.873";
    return nullptr;
}

std::vector<uint8_t> matcher_registry::scalar_record(const char* name, uint8_t code, uint32_t value)
{
    uint8_t out[RA_SCALAR_RECORD_BYTES];
    RA_encodeScalarRecord(name, code, value, record_key(), out);
    return std::vector<uint8_t>(out, out + sizeof out);
}

std::vector<uint8_t> matcher_registry::map_record(const char* name, uint8_t code, const std::string& text)
{
    return RA_encodeMapRecord(name, code, text.c_str(), record_key());
}

void matcher_registry::create_keys()
{
    key_owner toolkit_key(toolkit_path);
    key_owner dss(device_settings_path);
}

void matcher_registry::create_device_key(uint8_t code) { key_owner key(path_of(code)); }

void matcher_registry::remove_device_key(uint8_t code)
{
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, path_of(code).c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, path_of(code).c_str());
}

void matcher_registry::install_defaults()
{
    // The installation's own writer, with the key the library reads the records with.
    MC_installSettings(record_key());
}

void matcher_registry::set_raw(const char* name, const std::vector<uint8_t>& bytes, uint8_t where)
{
    key_owner key(path_of(where));
    check(RegSetValueExA(key.get(), name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())), name);
}

void matcher_registry::set_int(const char* name, int32_t value, uint8_t where, int code)
{
    const uint8_t c = static_cast<uint8_t>(code >= 0 ? code : where == toolkit ? 0 : where);
    set_raw(name, scalar_record(name, c, static_cast<uint32_t>(value)), where);
}

void matcher_registry::set_float(const char* name, float value, uint8_t where, int code)
{
    const uint8_t c = static_cast<uint8_t>(code >= 0 ? code : where == toolkit ? 0 : where);
    set_raw(name, scalar_record(name, c, bits_of(value)), where);
}

void matcher_registry::set_map(const char* name, const std::string& text, uint8_t where, int code)
{
    const uint8_t c = static_cast<uint8_t>(code >= 0 ? code : where == toolkit ? 0 : where);
    set_raw(name, map_record(name, c, text), where);
}

void matcher_registry::remove_value(const char* name, uint8_t where)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path_of(where).c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, name);
        RegCloseKey(key);
    }
}
