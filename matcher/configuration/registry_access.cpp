#include "matcher/configuration/registry_access.h"

#include <cstring>
#include <vector>

#include <windows.h>

#include "matcher/configuration/edition.h"
#include "matcher/frame/mutex.h"
#include "matcher/configuration/registry_records.h"

namespace {

// One open registry key, closed by its owner.
class registry_key {
public:
    registry_key() = default;
    ~registry_key() { reset(); }
    registry_key(const registry_key&) = delete;
    registry_key& operator=(const registry_key&) = delete;

    bool open(HKEY parent, const char* path)
    {
        reset();
        return parent != nullptr && RegOpenKeyExA(parent, path, 0, KEY_READ, &key_) == ERROR_SUCCESS;
    }
    void reset()
    {
        if (key_)
            RegCloseKey(key_);
        key_ = nullptr;
    }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

enum class read_status { found, absent, too_long, failed };

// Reads a binary value of at most `limit` bytes.
read_status read_value(HKEY key, const char* name, std::vector<uint8_t>& out, DWORD limit)
{
    DWORD size = 0;
    LONG r = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size);
    if (r == ERROR_FILE_NOT_FOUND)
        return read_status::absent;
    if (r != ERROR_SUCCESS)
        return read_status::failed;
    if (size > limit)
        return read_status::too_long;
    out.resize(size);
    r = RegQueryValueExA(key, name, nullptr, nullptr, size ? out.data() : nullptr, &size);
    if (r == ERROR_MORE_DATA)
        return read_status::too_long;
    if (r == ERROR_FILE_NOT_FOUND)
        return read_status::absent;
    if (r != ERROR_SUCCESS)
        return read_status::failed;
    out.resize(size);
    return read_status::found;
}

// Keys and key material taken from the toolkit key: the built-ins with their overrides, and the
// template key material "FT_1"/"FT_2".
struct key_cache {
    MC_KeySet keys;
    PF_KeyMaterial template_material;
    mc_result template_status;
};

constexpr DWORD kKeyValueLimit = 64;
constexpr DWORD kMapValueLimit = 0x10000;

void load_keys(HKEY toolkit, key_cache& cache)
{
    MC_builtinKeySet(cache.keys);
    std::vector<uint8_t> value;
    for (int id = 0; id < MC_KEY_COUNT; ++id) {
        const MC_KeyInfo& info = MC_keyInfo(static_cast<MC_KeyId>(id));
        if (toolkit == nullptr)
            break;
        const read_status s = read_value(toolkit, info.override_value, value, kKeyValueLimit);
        if (s == read_status::absent)
            continue;
        if (s == read_status::found && value.size() == info.size)
            std::memcpy(cache.keys.bytes[id], value.data(), info.size);
        else
            cache.keys.status[id] = MC_E_BAD_SETTINGS;
    }
    // Template key material: both values, each of exactly 16 bytes; built-in when either is absent.
    std::memcpy(&cache.template_material, cache.keys.key(MC_KeyId::tea_material), sizeof(PF_KeyMaterial));
    cache.template_status = cache.keys.key_status(MC_KeyId::tea_material);
    if (toolkit == nullptr)
        return;
    std::vector<uint8_t> key_value, iv_value;
    const read_status k = read_value(toolkit, "FT_1", key_value, kKeyValueLimit);
    const read_status v = read_value(toolkit, "FT_2", iv_value, kKeyValueLimit);
    if (k == read_status::absent || v == read_status::absent)
        return;
    if (k != read_status::found || v != read_status::found || key_value.size() != 16 || iv_value.size() != 16) {
        cache.template_status = MC_E_BAD_SETTINGS;
        return;
    }
    std::memcpy(cache.template_material.encrypted_key, key_value.data(), 16);
    std::memcpy(cache.template_material.key_iv, iv_value.data(), 16);
    cache.template_status = MC_OK;
}

struct registry_state {
    HANDLE mutex = nullptr;  // created on the first start, never closed
    LONG starts = 0;
    registry_key toolkit;
    registry_key device_settings;
    key_cache cache;
};

registry_state& state()
{
    static registry_state s;
    return s;
}

void device_key_name(uint8_t code, char (&name)[3])
{
    static const char kHex[] = "0123456789ABCDEF";
    name[0] = kHex[code >> 4];
    name[1] = kHex[code & 15];
    name[2] = '\0';
}

bool open_device_key(uint8_t code, registry_key& key)
{
    char name[3];
    device_key_name(code, name);
    return key.open(state().device_settings.get(), name);
}

// The record's value from the per-device key or, when absent there, the toolkit key.
mc_result find_record(const char* name, uint8_t device_code, DWORD limit, std::vector<uint8_t>& value,
                      uint8_t& expected_code)
{
    registry_key device;
    if (!open_device_key(device_code, device))
        return MC_E_READREGDB;
    expected_code = device_code;
    read_status s = read_value(device.get(), name, value, limit);
    if (s == read_status::absent) {
        expected_code = 0;
        s = read_value(state().toolkit.get(), name, value, limit);
    }
    switch (s) {
    case read_status::found: return MC_OK;
    case read_status::absent: return MC_E_KEYMISSING;
    case read_status::too_long: return MC_E_BAD_SETTINGS;
    default: return MC_E_READREGDB;
    }
}

mc_result record_key(const uint8_t*& key)
{
    const MC_KeySet& keys = state().cache.keys;
    key = keys.key(MC_KeyId::registry_records);
    return keys.key_status(MC_KeyId::registry_records);
}

}  // namespace

mc_result RA_init()
{
    registry_state& s = state();
    if (s.mutex == nullptr)
        if (mc_result e = MU_CreateMutex(&s.mutex))
            return e;
    MU_MutexHold hold(s.mutex);
    if (mc_failed(hold.result()))
        return hold.result();
    if (InterlockedIncrement(&s.starts) != 1)
        return MC_OK;
    const TK_EditionColumn& column = TK_editionColumn();
    if (!s.toolkit.open(HKEY_LOCAL_MACHINE, column.toolkit_key) ||
        !s.device_settings.open(HKEY_LOCAL_MACHINE, column.device_settings_key)) {
        s.toolkit.reset();
        s.device_settings.reset();
        InterlockedDecrement(&s.starts);
        return MC_E_READREGDB;
    }
    try {
        load_keys(s.toolkit.get(), s.cache);
    } catch (const std::bad_alloc&) {
        s.toolkit.reset();
        s.device_settings.reset();
        InterlockedDecrement(&s.starts);
        return MC_E_OUTOFMEMORY;
    }
    return MC_OK;
}

mc_result RA_terminate()
{
    registry_state& s = state();
    if (s.mutex == nullptr)
        return MC_W_NOT_INITIALIZED;
    MU_MutexHold hold(s.mutex);
    if (mc_failed(hold.result()))
        return hold.result();
    if (s.starts == 0)
        return MC_W_NOT_INITIALIZED;
    if (InterlockedDecrement(&s.starts) == 0) {
        s.toolkit.reset();
        s.device_settings.reset();
        std::memset(&s.cache, 0, sizeof s.cache);
    }
    return MC_OK;
}

bool RA_intIsDevCodeKnown(uint8_t device_code)
{
    registry_key key;
    return open_device_key(device_code, key);
}

mc_result RA_getSettingForDevice(const char* name, uint8_t device_code, uint32_t* out)
{
    if (name == nullptr || std::strlen(name) >= 7)
        return MC_E_BAD_SETTINGS;
    try {
        std::vector<uint8_t> value;
        uint8_t expected;
        if (mc_result e = find_record(name, device_code, RA_SCALAR_RECORD_BYTES, value, expected))
            return e;
        const uint8_t* key;
        if (mc_result e = record_key(key))
            return e;
        return RA_decodeScalarRecord(value.data(), value.size(), name, expected, key, out);
    } catch (const std::bad_alloc&) {
        return MC_E_OUTOFMEMORY;
    }
}

mc_result RA_getExtSettingForDevice(const char* name, uint8_t device_code, int32_t* length, char* text)
{
    if (name == nullptr || std::strlen(name) > 7 || length == nullptr)
        return MC_E_BAD_SETTINGS;
    try {
        std::vector<uint8_t> value;
        uint8_t expected;
        if (mc_result e = find_record(name, device_code, kMapValueLimit, value, expected))
            return e;
        const int32_t needed =
            value.size() > RA_RECORD_HEADER_BYTES ? static_cast<int32_t>(value.size() - RA_RECORD_HEADER_BYTES) : 0;
        if (text == nullptr) {
            *length = needed;
            return MC_OK;
        }
        if (*length < needed) {
            *length = needed;
            return MC_E_INVALID_BUFFER;
        }
        const uint8_t* key;
        if (mc_result e = record_key(key))
            return e;
        return RA_decodeMapRecord(value.data(), value.size(), name, expected, key, text,
                                  static_cast<size_t>(*length));
    } catch (const std::bad_alloc&) {
        return MC_E_OUTOFMEMORY;
    }
}

mc_result RA_getInitVecAndEncryptedInstKey(uint8_t (&iv)[16], uint8_t (&encrypted_key)[16])
{
    MC_KeySet keys;
    MC_getKeySet(keys);
    PF_KeyMaterial material;
    std::memcpy(&material, keys.key(MC_KeyId::xtea_material), sizeof material);
    std::memcpy(iv, material.key_iv, 16);
    std::memcpy(encrypted_key, material.encrypted_key, 16);
    const mc_result status = keys.key_status(MC_KeyId::xtea_material);
    std::memset(&keys, 0, sizeof keys);
    std::memset(&material, 0, sizeof material);
    return status;
}

// --- key source of the DLL ---

namespace {

// Before the first start (or after the last stop) the toolkit key is read on the spot: the key
// of the edition that HVMC_init selects, also before any HVMC_init has set the flags.
void load_unstarted(key_cache& cache)
{
    registry_key toolkit;
    toolkit.open(HKEY_LOCAL_MACHINE, TK_editionColumnOfType(TK_LIBRARY_EDITION_TYPE).toolkit_key);
    try {
        load_keys(toolkit.get(), cache);
    } catch (const std::bad_alloc&) {
        MC_builtinKeySet(cache.keys);
        std::memcpy(&cache.template_material, cache.keys.key(MC_KeyId::tea_material), sizeof(PF_KeyMaterial));
        cache.template_status = MC_OK;
    }
}

template <typename Read>
void with_cache(Read read)
{
    registry_state& s = state();
    if (s.mutex != nullptr) {
        MU_MutexHold hold(s.mutex);
        if (!mc_failed(hold.result()) && s.starts > 0) {
            read(s.cache);
            return;
        }
    }
    key_cache cache;
    load_unstarted(cache);
    read(cache);
    std::memset(&cache, 0, sizeof cache);
}

}  // namespace

void MC_getKeySet(MC_KeySet& keys)
{
    with_cache([&](const key_cache& cache) { keys = cache.keys; });
}

mc_result RA_getTemplateKeyValues(PF_KeyMaterial& material)
{
    mc_result status = MC_OK;
    with_cache([&](const key_cache& cache) {
        material = cache.template_material;
        status = cache.template_status;
    });
    return status;
}
