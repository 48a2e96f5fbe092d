// Test fixture: the matcher's device configuration in HKEY_LOCAL_MACHINE, written as the
// product's installer writes it (enciphered records under the toolkit key, its "DSS" key and
// the per-device keys). A 32-bit test process writes HKLM directly. The destructor removes the
// whole toolkit key. Tests that use it hold the ctest resource lock "hvhmatch_registry".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class matcher_registry {
public:
    static constexpr const char* toolkit_path = "software\\Halvorn\\bio_kit_b";
    static constexpr const char* device_settings_path = "software\\Halvorn\\bio_kit_b\\DSS";
    static constexpr uint8_t toolkit = 0xFF;  // `where` value: the toolkit key itself

    matcher_registry();   // removes anything a crashed run left behind
    ~matcher_registry();  // removes the toolkit key tree
    matcher_registry(const matcher_registry&) = delete;
    matcher_registry& operator=(const matcher_registry&) = delete;

    // Toolkit key, "DSS" and "DSS\00" with all 30 values (the built-in defaults) in "DSS\00",
    // written as hvhmatch_config install writes them.
    void install_defaults();
    void create_keys();                        // toolkit key and "DSS" only
    void create_device_key(uint8_t code);
    void remove_device_key(uint8_t code);

    // Records: `where` is a device code (its per-device key) or `toolkit`; `code` is the device
    // code written into the record.
    void set_int(const char* name, int32_t value, uint8_t where = 0, int code = -1);
    void set_float(const char* name, float value, uint8_t where = 0, int code = -1);
    void set_map(const char* name, const std::string& text, uint8_t where = 0, int code = -1);
    void set_raw(const char* name, const std::vector<uint8_t>& bytes, uint8_t where = 0);
    void remove_value(const char* name, uint8_t where = 0);

    // Default map texts.
    static const char* default_map_text(const char* name);

    static std::vector<uint8_t> scalar_record(const char* name, uint8_t code, uint32_t value);
    static std::vector<uint8_t> map_record(const char* name, uint8_t code, const std::string& text);

private:
    static std::string path_of(uint8_t where);
    void remove_all();
};
