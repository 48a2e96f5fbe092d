// Context creation applies the registry's settings of device code 0: what an installation
// must hold, and how bad records are refused. The handle stays valid when that step fails.
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "api_fixture.h"

namespace {

using registry_config = hvhmatch_test;

struct config_case {
    const char* what;
    std::function<void(matcher_registry&)> change;
    uint32_t expected;
};

TEST_F(registry_config, CreatingAContextReadsEverySetting)
{
    const std::vector<config_case> cases = {
        {"defaults", [](matcher_registry&) {}, 0},
        {"no per-device key 00", [](matcher_registry& r) { r.remove_device_key(0); }, 0x80040150},
        {"a value missing from both keys", [](matcher_registry& r) { r.remove_value("MC_22"); }, 0x80040152},
        {"a map missing from both keys", [](matcher_registry& r) { r.remove_value("MC_P4S"); }, 0x80040152},
        {"the learning table may be absent", [](matcher_registry& r) { r.remove_value("MC_PP5"); }, 0},
        {"a value only under the toolkit key, device code 0",
         [](matcher_registry& r) {
             r.remove_value("MC_18");
             r.set_float("MC_18", 6.0f, matcher_registry::toolkit);
         },
         0},
        {"a value only under the toolkit key, device code 1",
         [](matcher_registry& r) {
             r.remove_value("MC_18");
             r.set_float("MC_18", 6.0f, matcher_registry::toolkit, 1);
         },
         0x85BA0009},
        {"a record of another device in key 00", [](matcher_registry& r) { r.set_float("MC_18", 6.0f, 0, 3); },
         0x85BA0009},
        {"a record carrying another name",
         [](matcher_registry& r) { r.set_raw("MC_18", matcher_registry::scalar_record("MC_19", 0, 0x40C00000u)); },
         0x85BA0009},
        {"a record of 15 bytes",
         [](matcher_registry& r) {
             std::vector<uint8_t> v = matcher_registry::scalar_record("MC_18", 0, 0x40C00000u);
             v.pop_back();
             r.set_raw("MC_18", v);
         },
         0x85BA0009},
        {"a record of 17 bytes",
         [](matcher_registry& r) {
             std::vector<uint8_t> v = matcher_registry::scalar_record("MC_18", 0, 0x40C00000u);
             v.push_back(0);
             r.set_raw("MC_18", v);
         },
         0x85BA0009},
        {"a wrong marker",
         [](matcher_registry& r) {
             std::vector<uint8_t> v = matcher_registry::scalar_record("MC_18", 0, 0x40C00000u);
             v[15] ^= 1;
             r.set_raw("MC_18", v);
         },
         0x85BA0009},
        {"a distance tolerance of 0", [](matcher_registry& r) { r.set_float("MC_18", 0.0f); }, 0x85BA0009},
        {"a negative overlap bound", [](matcher_registry& r) { r.set_float("MC_24", -0.1f); }, 0x85BA0009},
        {"a level divisor of 0", [](matcher_registry& r) { r.set_int("MC_31", 0); }, 0x85BA0009},
        {"a security level above 1", [](matcher_registry& r) { r.set_float("MC_30", 1e30f); }, 0x85BA0009},
        {"a security level of exactly 1", [](matcher_registry& r) { r.set_float("MC_30", 1.0f); }, 0},
        {"an infinite structure radius",
         [](matcher_registry& r) { r.set_float("MC_16", std::numeric_limits<float>::infinity()); }, 0x85BA0009},
        {"a transform tolerance of 1e6", [](matcher_registry& r) { r.set_float("MC_13", 1e6f); }, 0x85BA0009},
        {"a learning rate above 1", [](matcher_registry& r) { r.set_float("MC_11", 1.5f); }, 0x85BA0009},
        {"a learning table value above 1",
         [](matcher_registry& r) { r.set_map("MC_PP5", "2 0 0 0, 0 0 0 0, 0 0 0 0, 0 0 0 0"); }, 0x85BA0009},
        {"a map value of exactly 8 bytes", [](matcher_registry& r) { r.set_raw("MC_P1", {'M', 'C', '_', 'P', '1', 0, 0, 0}); },
         0x8007054F},
        {"a map text with a comma not followed by a blank",
         [](matcher_registry& r) { r.set_map("MC_P4", "68 0.000106,56 0.001164, -27 99.14365"); }, 0x85BA0009},
        {"an invalid map", [](matcher_registry& r) { r.set_map("MC_P1", "97 0.000106, 77 0.000423"); }, 0x85BA0009},
        {"a corrupt learning table", [](matcher_registry& r) { r.set_map("MC_PP5", "1 2 3 4"); }, 0x85BA0009},
        {"a learning table marked missing", [](matcher_registry& r) { r.set_map("MC_PP5", "missing"); }, 0},
    };
    for (const config_case& c : cases) {
        registry = std::make_unique<matcher_registry>();
        registry->install_defaults();
        c.change(*registry);
        ASSERT_EQ(dll.HVMC_init(), 0) << c.what;
        HVMC_HANDLE handle = 0;
        EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_createContext(&handle)), c.expected) << c.what;
        EXPECT_NE(handle, 0) << c.what;
        EXPECT_EQ(dll.HVMC_closeContext(handle), 0) << c.what;
        ASSERT_EQ(dll.HVMC_terminate(), 0) << c.what;
    }
}

TEST_F(registry_config, TheLevelComesFromTheRegistry)
{
    registry->set_float("MC_30", 0.25f);
    ASSERT_EQ(dll.HVMC_init(), 0);
    HVMC_HANDLE handle = 0;
    ASSERT_EQ(dll.HVMC_createContext(&handle), 0);
    double level = 0;
    ASSERT_EQ(dll.HVMC_getSecurityLevel(handle, &level), 0);
    EXPECT_EQ(level, 0.25);
    EXPECT_EQ(dll.MC_createContext(&handle), 0);
}

TEST_F(registry_config, LegacyCreateTranslatesTheResult)
{
    registry->remove_value("MC_22");
    ASSERT_EQ(dll.MC_init(), 0);
    HVMC_HANDLE handle = 0;
    EXPECT_EQ(dll.MC_createContext(&handle), -30);
    EXPECT_EQ(dll.MC_closeContext(handle), 0);
}

}  // namespace
