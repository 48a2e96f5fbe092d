// Context settings: defaults, built-in device overrides and their area, setting soundness,
// the registry record format and the legacy code translation.
#include <gtest/gtest.h>

#include <cstring>
#include <cmath>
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

TEST(ContextSettings, UnsoundRegistryValues)
{
    struct value_case {
        const char* name;
        float f;
        int32_t i;
        bool is_float;
        bool sound;
    };
    const value_case cases[] = {
        {"MC_18", 0.0f, 0, true, false},  {"MC_18", 6.0f, 0, true, true},   {"MC_19", -1.0f, 0, true, false},
        {"MC_31", 0, 0, false, false},    {"MC_31", 0, 1, false, true},     {"MC_16", -60, 0, true, false},
        {"MC_22", -1, 0, true, false},    {"MC_24", 0.35f, 0, true, true},  {"MC_30", 0, 0, true, false},
        {"MC_13", std::nanf(""), 0, true, false}, {"MC_4", -99.99f, 0, true, true}, {"MC_8", -5, 0, true, true},
    };
    for (const value_case& c : cases) {
        const MC_ScalarSettingInfo* info = nullptr;
        for (const MC_ScalarSettingInfo& s : MC_builtinScalarSettings)
            if (std::strcmp(s.name, c.name) == 0)
                info = &s;
        ASSERT_NE(info, nullptr) << c.name;
        uint32_t raw;
        if (c.is_float)
            std::memcpy(&raw, &c.f, 4);
        else
            std::memcpy(&raw, &c.i, 4);
        EXPECT_EQ(MC_isSoundSettingValue(*info, raw), c.sound) << c.name << " " << c.f << " " << c.i;
    }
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
