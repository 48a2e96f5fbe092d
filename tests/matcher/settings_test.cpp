// Context settings: defaults, built-in device overrides and their area, setting soundness,
// the registry record format and the legacy code translation.
#include <gtest/gtest.h>

#include <cstring>
#include <cmath>
#include <limits>
#include <memory>

#include "matcher/configuration/context_settings.h"
#include "matcher/configuration/key_material.h"
#include "matcher/frame/legacy_codes.h"
#include "matcher/configuration/prob_map.h"
#include "matcher/configuration/registry_records.h"

namespace {

std::unique_ptr<MC_Context> new_context()
{
    auto context = std::make_unique<MC_Context>();
    EXPECT_EQ(MA_intInitContext(*context), 0);
    return context;
}

TEST(ContextSettings, DefaultsAndBuiltInOverrides)
{
    auto context = new_context();
    EXPECT_EQ(context->tag, 11);
    EXPECT_EQ(context->security_level, 0.0010000000474974513);
    EXPECT_EQ(context->verify_probe_device, 255);
    EXPECT_FLOAT_EQ(context->lookup.distance_weight[100], std::exp(-100.0f / 128));
    EXPECT_FLOAT_EQ(context->lookup.angle_weight[52], 0.03328909f);

    ASSERT_EQ(MA_updateIniSettingsForDevice(1, *context), 0);
    EXPECT_FLOAT_EQ(context->active_scalars.MC_18, 8.0f);
    EXPECT_FLOAT_EQ(context->active_scalars.MC_19, 15.0f);
    EXPECT_NE(context->active_maps.MC_P1.pair[0].score, context->default_maps.MC_P1.pair[0].score);
    EXPECT_EQ(std::memcmp(&context->active_maps.MC_P4S, &context->default_maps.MC_P4S, sizeof(MC_ProbMap)), 0);

    ASSERT_EQ(MA_updateIniSettingsForDevice(197, *context), 0);
    EXPECT_FLOAT_EQ(context->active_scalars.MC_18, 6.0f);
    EXPECT_EQ(context->active_scalars.MC_32, 0);
    EXPECT_EQ(context->active_scalars.MC_33, 1);
    EXPECT_EQ(context->active_scalars.MC_34, 2);

    ASSERT_EQ(MA_updateIniSettingsForDevice(3, *context), 0);
    EXPECT_EQ(std::memcmp(&context->active_scalars, &context->default_scalars, sizeof(MC_ScalarBlock)), 0);
    EXPECT_EQ(MA_updateIniSettingsForDevice(255, *context), MC_E_UNKNOWN_DEVICE);

    // Every replacement map is valid.
    for (uint8_t code : {1, 2, 4, 7, 9, 200}) {
        ASSERT_EQ(MA_updateIniSettingsForDevice(code, *context), 0);
        for (const MC_ProbMap* map : {&context->active_maps.MC_P1, &context->active_maps.MC_P4,
                                      &context->active_maps.MC_P4S}) {
            double p;
            EXPECT_EQ(PM_getProbability(50, *map, &p), 0) << int(code);
        }
    }
}

TEST(ContextSettings, TheLevelFollowsMC30UntilTheCallerSetsOne)
{
    auto context = new_context();
    context->default_scalars.MC_30 = 0.25f;
    ASSERT_EQ(MA_updateIniSettingsForDevice(0, *context), 0);
    EXPECT_EQ(context->security_level, 0.25);
    context->level_set_by_caller = 1;
    context->security_level = 0.5;
    ASSERT_EQ(MA_updateIniSettingsForDevice(0, *context), 0);
    EXPECT_EQ(context->security_level, 0.5);
}

TEST(ContextSettings, DeviceBookkeeping)
{
    auto context = new_context();
    PF_FeatureRecord view{}, probe{};
    view.device_code = 1;
    probe.device_code = 2;
    ASSERT_EQ(MA_intSetDeviceForVerify(*context, view, probe), 0);
    EXPECT_EQ(context->settings_mode, 1);
    EXPECT_FLOAT_EQ(context->active_scalars.MC_18, 8.0f);
    context->active_scalars.MC_18 = 99;  // a repeated pair applies nothing
    ASSERT_EQ(MA_intSetDeviceForVerify(*context, view, probe), 0);
    EXPECT_FLOAT_EQ(context->active_scalars.MC_18, 99.0f);

    PF_FeatureRecord a{}, b{};
    a.device_code = b.device_code = 4;
    const PF_FeatureRecord* same[] = {&a, &b};
    ASSERT_EQ(MA_intSetDeviceForRegistration(*context, 2, same), 0);
    EXPECT_EQ(context->settings_mode, 0);
    EXPECT_EQ(context->registration_device, 4);
    b.device_code = 5;
    EXPECT_EQ(MA_intSetDeviceForRegistration(*context, 2, same), MC_E_BAD_COLLECTION);
}

TEST(ContextSettings, OverrideArea)
{
    MA_DsoArea area;
    MA_clearDsoEntries(area);
    const int32_t v = 1;
    ASSERT_EQ(MA_addDsoEntry(area, 3, MA_DsoBlock::scalars, 0, &v, 4), 0);
    ASSERT_EQ(MA_addDsoEntry(area, 5, MA_DsoBlock::scalars, 0, &v, 4), 0);
    EXPECT_EQ(MA_addDsoEntry(area, 3, MA_DsoBlock::scalars, 4, &v, 4), MC_E_INTERNAL);  // 3 is not the latest
    ASSERT_EQ(MA_addDsoEntry(area, MA_DSO_ALL_CODES, MA_DsoBlock::scalars, 8, &v, 4), 0);
    EXPECT_EQ(MA_addDsoEntry(area, 5, MA_DsoBlock::scalars, 110, &v, 4), MC_E_INTERNAL);  // outside the block
    MC_ProbMap map{};
    mc_result r = 0;
    for (int i = 0; i < 30 && r == 0; ++i)
        r = MA_addDsoEntry(area, 5, MA_DsoBlock::maps, 0, &map, sizeof map);
    EXPECT_EQ(r, MC_E_OUTOFMEMORY);
}

// The range every setting read from the registry must lie in: the edges themselves, the
// nearest values beyond them, and values that are not finite.
TEST(ContextSettings, RegistryValuesOutsideTheirRangesAreRefused)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto below = [](float v) { return std::nextafter(v, -1e30f); };
    const auto above = [](float v) { return std::nextafter(v, 1e30f); };
    struct real_case {
        const char* name;
        float value;
        bool sound;
    };
    const real_case reals[] = {
        // Score bounds: any finite value.
        {"MC_4", -99.99f, true}, {"MC_4", -1e30f, true}, {"MC_4", -inf, false}, {"MC_5", nan, false},
        {"MC_8", 50.0f, true},   {"MC_8", 3e38f, true},  {"MC_8", inf, false},
        // Fractions in [0, 1].
        {"MC_11", 0.0f, true}, {"MC_11", 1.0f, true}, {"MC_11", below(0.0f), false}, {"MC_11", above(1.0f), false},
        {"MC_20", 0.0f, true}, {"MC_20", 1.0f, true}, {"MC_20", above(1.0f), false}, {"MC_20", -0.5f, false},
        {"MC_24", 0.0f, true}, {"MC_24", 1.0f, true}, {"MC_24", above(1.0f), false}, {"MC_24", -0.1f, false},
        // The smallest seed vote: at least 0, finite.
        {"MC_21", 0.0f, true}, {"MC_21", 1e30f, true}, {"MC_21", below(0.0f), false}, {"MC_21", inf, false},
        // The largest seed rotation, degrees.
        {"MC_22", 0.0f, true}, {"MC_22", 360.0f, true}, {"MC_22", above(360.0f), false}, {"MC_22", -1.0f, false},
        // The smallest overlap area: at most the whole grid.
        {"MC_23", 0.0f, true}, {"MC_23", 102400.0f, true}, {"MC_23", above(102400.0f), false},
        {"MC_23", -64.0f, false},
        // The transform tolerance: [0, 1).
        {"MC_13", 0.0f, true}, {"MC_13", below(1.0f), true}, {"MC_13", 1.0f, false}, {"MC_13", 1e6f, false},
        {"MC_13", nan, false},
        // Carried settings: finite.
        {"MC_14", 1e30f, true}, {"MC_15", -inf, false}, {"MC_17", nan, false},
        // The structure radius.
        {"MC_16", 1.0f, true}, {"MC_16", below(1.0f), false}, {"MC_16", 1000.0f, true},
        {"MC_16", above(1000.0f), false}, {"MC_16", inf, false}, {"MC_16", -60.0f, false},
        // The pairing tolerances.
        {"MC_18", 0.5f, true}, {"MC_18", below(0.5f), false}, {"MC_18", 0.0f, false}, {"MC_18", 1000.0f, true},
        {"MC_18", above(1000.0f), false},
        {"MC_19", 0.5f, true}, {"MC_19", below(0.5f), false}, {"MC_19", 180.0f, true}, {"MC_19", above(180.0f), false},
        // The undecided bound of the early decision, percent.
        {"MC_29", 0.0f, true}, {"MC_29", 100.0f, true}, {"MC_29", above(100.0f), false}, {"MC_29", -1.0f, false},
        // The security level: (0, 1].
        {"MC_30", 0.0f, false}, {"MC_30", 1e-30f, true}, {"MC_30", 1.0f, true}, {"MC_30", above(1.0f), false},
        {"MC_30", 1e30f, false}, {"MC_30", nan, false},
    };
    struct int_case {
        const char* name;
        int32_t value;
        bool sound;
    };
    const int_case ints[] = {
        {"MC_31", 0, false}, {"MC_31", -1, false}, {"MC_31", 1, true}, {"MC_31", 2147483647, true},
        // Switches take any value; MC_32 and MC_33 are checked where they are used.
        {"MC_9", -5, true}, {"MC_10", 7, true}, {"MC_12", 0, true}, {"MC_26", 2, true}, {"MC_32", 3, true},
        {"MC_33", 2, true}, {"MC_34", -1, true},
    };
    auto info_of = [](const char* name) -> const MC_ScalarSettingInfo* {
        for (const MC_ScalarSettingInfo& s : MC_builtinScalarSettings)
            if (std::strcmp(s.name, name) == 0)
                return &s;
        return nullptr;
    };
    for (const real_case& c : reals) {
        const MC_ScalarSettingInfo* info = info_of(c.name);
        ASSERT_NE(info, nullptr) << c.name;
        uint32_t raw;
        std::memcpy(&raw, &c.value, 4);
        EXPECT_EQ(MC_isSoundSettingValue(*info, raw), c.sound) << c.name << " " << c.value;
    }
    for (const int_case& c : ints) {
        const MC_ScalarSettingInfo* info = info_of(c.name);
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(MC_isSoundSettingValue(*info, static_cast<uint32_t>(c.value)), c.sound) << c.name << " " << c.value;
    }
}

TEST(ContextSettings, LearningTableCellsLieInTheUnitInterval)
{
    float table[MC_LEARNING_CELLS] = {0.306f, 0.227f, 0.183f, 0.175f, 0, 0.63f, 0.479f, 0.353f,
                                      0,      0,      0.759f, 0.634f, 0, 0,     0,      1.0f};
    EXPECT_TRUE(MC_isSoundLearningTable(table));
    table[MC_LEARNING_MISSING_CELL] = -1.0f;  // the missing marker
    EXPECT_TRUE(MC_isSoundLearningTable(table));
    table[0] = -1.0f;                         // elsewhere it is a bad value
    EXPECT_FALSE(MC_isSoundLearningTable(table));
    table[0] = 0.5f;
    table[15] = std::nextafter(1.0f, 2.0f);
    EXPECT_FALSE(MC_isSoundLearningTable(table));
}

TEST(RegistryRecords, ScalarAndMapRecords)
{
    MC_KeySet keys;
    MC_builtinKeySet(keys);
    const uint8_t* key = keys.key(MC_KeyId::registry_records);
    uint8_t record[16];
    RA_encodeScalarRecord("MC_18", 0x1A, 0x40C00000u, key, record);
    EXPECT_EQ(std::memcmp(record, "MC_18\0\0\x1A", 8), 0);
    uint32_t value = 0;
    EXPECT_EQ(RA_decodeScalarRecord(record, 16, "MC_18", 0x1A, key, &value), 0);
    EXPECT_EQ(value, 0x40C00000u);
    EXPECT_EQ(RA_decodeScalarRecord(record, 16, "MC_18", 0, key, &value), MC_E_BAD_SETTINGS);
    EXPECT_EQ(RA_decodeScalarRecord(record, 16, "MC_1", 0x1A, key, &value), MC_E_BAD_SETTINGS);
    EXPECT_EQ(RA_decodeScalarRecord(record, 15, "MC_18", 0x1A, key, &value), MC_E_BAD_SETTINGS);
    uint8_t other_key[16] = {1};
    EXPECT_EQ(RA_decodeScalarRecord(record, 16, "MC_18", 0x1A, other_key, &value), MC_E_BAD_SETTINGS);

    const std::vector<uint8_t> map = RA_encodeMapRecord("MC_P4S", 0, "73 0.000029, 22 19.9", key);
    EXPECT_EQ(map.size(), 8u + 20 + 4);
    char text[64];
    ASSERT_EQ(RA_decodeMapRecord(map.data(), map.size(), "MC_P4S", 0, key, text, sizeof text), 0);
    EXPECT_STREQ(text, "73 0.000029, 22 19.9");
    EXPECT_EQ(RA_decodeMapRecord(map.data(), map.size(), "MC_P4S", 0, key, text, 10), MC_E_INVALID_BUFFER);
    EXPECT_EQ(RA_decodeMapRecord(map.data(), 11, "MC_P4S", 0, key, text, sizeof text), MC_E_BAD_SETTINGS);
}

TEST(LegacyCodes, Translation)
{
    const struct {
        uint32_t code;
        int32_t legacy;
    } cases[] = {
        {0, 0},           {0x45BA0001, 1},   {0x45BA0004, 4},   {0x45BA000B, 11},  {0x45BA0105, 261},
        {0x45BA0005, -8}, {0x45BA000D, -8},  {0x85BA0001, -1},  {0x85BA0009, -9},  {0x85BA0011, -17},
        {0x85BA0020, -32}, {0x85BA0201, -513}, {0x85BA0016, -8}, {0x40040152, 9},  {0x4007054F, 8},
        {0x80040150, -27}, {0x80070057, -2}, {0x8007007A, -11}, {0x8007045D, -4},  {0x8007054F, -8},
        {0x00000001, -8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MC_intTranslateResult(static_cast<mc_result>(c.code)), c.legacy) << std::hex << c.code;
}

}  // namespace
