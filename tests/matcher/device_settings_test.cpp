// Device settings from the registry applied to a context: the per-device key first, then the
// toolkit key; unknown devices fall back to code 0 with a warning.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "matcher/configuration/device_settings.h"
#include "matcher/configuration/edition.h"
#include "matcher/configuration/key_material.h"
#include "matcher/frame/library.h"
#include "matcher/configuration/prob_map.h"
#include "matcher_registry.h"

namespace {

// The first test of this program, before anything initialises the library: the key source
// reads the toolkit key of the library's edition also then (templates are checked without init).
TEST(KeysBeforeInit, ComeFromTheToolkitKeyOfTheLibrarysEdition)
{
    // Nonzero edition flags mean an earlier initialisation in this process, after which the test
    // could no longer show the behaviour before init.
    if (TK_editionFlags() != 0)
        GTEST_SKIP() << "the library was initialised before this test";
    matcher_registry registry;
    registry.create_keys();
    const std::vector<uint8_t> iv = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<uint8_t> key(16, 0x21), key_iv(16, 0x43);
    registry.set_raw("KeyTeaIV", iv, matcher_registry::toolkit);
    registry.set_raw("FT_1", key, matcher_registry::toolkit);
    registry.set_raw("FT_2", key_iv, matcher_registry::toolkit);
    // No HVMC_intInit has run at this point; both the key set and the template key values must
    // still come from the three values just written.
    MC_KeySet keys;
    MC_getKeySet(keys);
    EXPECT_EQ(std::memcmp(keys.key(MC_KeyId::tea_payload_iv), iv.data(), iv.size()), 0);
    PF_KeyMaterial material;
    ASSERT_EQ(RA_getTemplateKeyValues(material), 0);
    EXPECT_EQ(std::memcmp(material.encrypted_key, key.data(), 16), 0);
    EXPECT_EQ(std::memcmp(material.key_iv, key_iv.data(), 16), 0);
}

// Each test gets a freshly filled registry, an initialised library and one context. The context
// pointer is looked up from the handle and is not freed here.
class device_settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry = std::make_unique<matcher_registry>();
        // The defaults go in before the library starts, so initialisation and context creation
        // meet a complete configuration.
        registry->install_defaults();
        ASSERT_EQ(HVMC_intInit(), 0);
        ASSERT_EQ(HVMC_intCreateContext(&handle), 0);
        ASSERT_EQ(MC_resolveHandle(handle, &context), 0);
    }
    void TearDown() override
    {
        // Terminates until the library reports a failure, so that no initialisation is left over
        // for the next test, however many were made.
        while (HVMC_intTerminate() == 0) {
        }
        // The registry goes last, after the library has been shut down.
        registry.reset();
    }
    std::unique_ptr<matcher_registry> registry;
    int32_t handle = 0;
    MC_Context* context = nullptr;
};

TEST_F(device_settings, APerDeviceKeyFirstThenTheToolkitKey)
{
    // Device 0x1A reads key "1A", and the toolkit key for what 1A lacks (not key 00).
    registry->create_device_key(0x1A);
    registry->set_float("MC_18", 7.5f, 0x1A);
    registry->set_map("MC_P1", "90 0.0001, -10 50", 0x1A);
    EXPECT_EQ(static_cast<uint32_t>(MC_applyDeviceSettings(*context, 0x1A)), 0x80040152u);  // toolkit key empty

    // MC_18 is set to 2 here as well, so the 7.5 expected below can come from key 1A alone, while
    // MC_19, absent there, must show the 2.
    for (const char* name : {"MC_4", "MC_5", "MC_8", "MC_21", "MC_22", "MC_23", "MC_14", "MC_15", "MC_16", "MC_17",
                             "MC_18", "MC_19", "MC_29"})
        registry->set_float(name, 2.0f, matcher_registry::toolkit);
    for (const char* name : {"MC_11", "MC_20", "MC_24", "MC_13"})  // fractions
        registry->set_float(name, 0.5f, matcher_registry::toolkit);
    for (const char* name : {"MC_9", "MC_10", "MC_12", "MC_26", "MC_31", "MC_32", "MC_33", "MC_34"})
        registry->set_int(name, 1, matcher_registry::toolkit);
    for (const char* name : {"MC_P1", "MC_P4", "MC_P4S", "MC_PP5"})
        registry->set_map(name, matcher_registry::default_map_text(name), matcher_registry::toolkit);
    registry->set_float("MC_30", 0.05f, matcher_registry::toolkit);

    ASSERT_EQ(MC_applyDeviceSettings(*context, 0x1A), 0);
    EXPECT_FLOAT_EQ(context->active_scalars.MC_18, 7.5f);
    EXPECT_FLOAT_EQ(context->active_scalars.MC_19, 2.0f);
    EXPECT_EQ(context->active_scalars.MC_31, 1);
    // The 90 is the first score of the map in key 1A; the 68 below comes from the default text in
    // the toolkit key.
    EXPECT_FLOAT_EQ(context->active_maps.MC_P1.pair[0].score, 90.0f);
    EXPECT_FLOAT_EQ(context->active_maps.MC_P4.pair[0].score, 68.0f);
    EXPECT_EQ(context->active_maps.unused_slot.pair[0].probability, 0.0f);
    // The level is the stored float widened to double, which is not the same number as the double
    // literal 0.05.
    EXPECT_EQ(context->security_level, static_cast<double>(0.05f));
}

// A nonzero return does not mean that nothing was applied: code 5 has no key, gives a warning, and
// the 12 from key 00 is in force afterwards. Code 255 gets a different status.
TEST_F(device_settings, UnknownDevicesTakeTheSettingsOfCode0)
{
    registry->set_float("MC_19", 12.0f);
    EXPECT_EQ(static_cast<uint32_t>(MC_applyDeviceSettings(*context, 5)), 0x45BA000Bu);
    EXPECT_FLOAT_EQ(context->active_scalars.MC_19, 12.0f);
    EXPECT_EQ(static_cast<uint32_t>(MC_applyDeviceSettings(*context, 255)), 0x85BA000Au);
    // The call by handle passes the same warning on, while handle 0 is answered with a status of
    // its own.
    EXPECT_EQ(static_cast<uint32_t>(HVMC_intSetDeviceSettings(handle, 5)), 0x45BA000Bu);
    EXPECT_EQ(static_cast<uint32_t>(HVMC_intSetDeviceSettings(0, 5)), 0x85BA0011u);
}

// With the flag set, the level from the registry does not replace the caller's 0.5, and the call
// still succeeds.
TEST_F(device_settings, ACallersLevelIsKept)
{
    context->level_set_by_caller = 1;
    context->security_level = 0.5;
    ASSERT_EQ(MC_applyDeviceSettings(*context, 0), 0);
    EXPECT_EQ(context->security_level, 0.5);
}

// Settings are applied one by one in table order with no rollback, so the 42 read before the
// refused -1 remains in the context.
TEST_F(device_settings, SettingsAppliedSoFarStayWhenARecordIsBad)
{
    registry->set_float("MC_8", 42.0f);
    registry->set_float("MC_16", -1.0f);  // after MC_8 in table order
    EXPECT_EQ(static_cast<uint32_t>(MC_applyDeviceSettings(*context, 0)), 0x85BA0009u);
    EXPECT_FLOAT_EQ(context->active_scalars.MC_8, 42.0f);
}

TEST_F(device_settings, ALearningTableOutsideTheUnitIntervalIsRefusedAndNotApplied)
{
    float before[MC_LEARNING_CELLS];
    std::memcpy(before, context->active_maps.MC_PP5, sizeof before);
    // The first 15 cells lie within 0 to 1 and the last, 1.5, does not; that one cell is enough to
    // refuse the whole table.
    registry->set_map("MC_PP5", "0.306 0.227 0.183 0.175, 0 0.63 0.479 0.353, 0 0 0.759 0.634, 0 0 0 1.5");
    EXPECT_EQ(static_cast<uint32_t>(MC_applyDeviceSettings(*context, 0)), 0x85BA0009u);
    EXPECT_EQ(std::memcmp(before, context->active_maps.MC_PP5, sizeof before), 0);
}

// A missing table is no error: the call returns 0 and the table is marked, so the state has to be
// asked for with MA_isLearningTableMissing.
TEST_F(device_settings, AnAbsentLearningTableIsMarkedMissing)
{
    registry->remove_value("MC_PP5");
    ASSERT_EQ(MC_applyDeviceSettings(*context, 0), 0);
    EXPECT_TRUE(MA_isLearningTableMissing(context->active_maps.MC_PP5));
}

TEST_F(device_settings, VerificationPairsAreAppliedOnce)
{
    registry->create_device_key(3);
    registry->set_float("MC_18", 9.0f, 3);
    // Key 03 holds one value and the toolkit key another: the rest is missing.
    registry->set_float("MC_18", 6.0f, matcher_registry::toolkit);
    EXPECT_EQ(static_cast<uint32_t>(HVMC_intUpdateSettingsForVerify(*context, 3, 0)), 0x80040152u);
    EXPECT_EQ(context->settings_mode, 0);  // nothing stored after a failure

    // A warning counts as applied: the pair 7, 0 is remembered and settings_mode becomes 1, unlike
    // after the failure above.
    EXPECT_EQ(static_cast<uint32_t>(HVMC_intUpdateSettingsForVerify(*context, 7, 0)), 0x45BA000Bu);
    EXPECT_EQ(context->settings_mode, 1);
    // A marker value that a second application would overwrite; its survival shows that the
    // repeated pair was skipped.
    context->active_scalars.MC_18 = 99.0f;
    EXPECT_EQ(HVMC_intUpdateSettingsForVerify(*context, 7, 0), 0);  // same pair: nothing applied
    EXPECT_FLOAT_EQ(context->active_scalars.MC_18, 99.0f);
    // Changing one code of the pair is enough to apply the settings again, which replaces the
    // marker 99 with 6.
    EXPECT_EQ(static_cast<uint32_t>(HVMC_intUpdateSettingsForVerify(*context, 7, 1)), 0x45BA000Bu);
    EXPECT_FLOAT_EQ(context->active_scalars.MC_18, 6.0f);
}

}  // namespace
