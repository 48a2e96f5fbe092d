#include "matcher/configuration/device_settings.h"

#include <cstring>
#include <new>
#include <vector>

#include "matcher/configuration/context_settings.h"
#include "matcher/frame/library.h"
#include "matcher/configuration/prob_map.h"
#include "matcher/configuration/registry_access.h"
#include "matcher/configuration/settings.h"

namespace {

// The text of a map setting, read in two steps (length, then text).
mc_result read_map_text(const char* name, uint8_t device_code, std::vector<char>& text)
{
    int32_t length = 0;
    if (mc_result e = RA_getExtSettingForDevice(name, device_code, &length, nullptr))
        return e;
    if (length <= 0)
        return MC_E_INTERNAL;
    text.assign(static_cast<size_t>(length) + 1, '\0');
    return RA_getExtSettingForDevice(name, device_code, &length, text.data());
}

}  // namespace

mc_result HVMC_intReadProbMapSetting(const char* name, uint8_t device_code, MC_ProbMap& map)
{
    std::vector<char> text;
    if (mc_result e = read_map_text(name, device_code, text))
        return e;
    if (mc_result e = PM_parseProbMap(text.data(), map))
        return e;
    int valid = 0;
    PM_checkProbMap(map, nullptr, &valid);
    return valid ? MC_OK : MC_E_BAD_SETTINGS;
}

mc_result HVMC_intReadLearningTableSetting(const char* name, uint8_t device_code, float (&table)[MC_LEARNING_CELLS])
{
    int32_t length = 0;
    mc_result e = RA_getExtSettingForDevice(name, device_code, &length, nullptr);
    if (e == MC_E_KEYMISSING) {
        MA_intParseLearningTable("missing", table);
        return MC_W_KEY_MISSING;
    }
    if (e)
        return e;
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    if (length > 0)
        if (mc_result r = RA_getExtSettingForDevice(name, device_code, &length, text.data()))
            return r;
    // Parsed aside: a table with a value outside [0, 1] never reaches the context.
    float parsed[MC_LEARNING_CELLS];
    std::memcpy(parsed, table, sizeof parsed);
    if (mc_result r = MA_intParseLearningTable(text.data(), parsed))
        return r;
    if (!MC_isSoundLearningTable(parsed))
        return MC_E_BAD_SETTINGS;
    std::memcpy(table, parsed, sizeof parsed);
    return MC_OK;
}

mc_result MC_applyDeviceSettings(MC_Context& context, uint8_t device_code)
{
    if (device_code == MC_NO_DEVICE)
        return MC_E_UNKNOWN_DEVICE;
    try {
        first_warning fw;
        if (!RA_intIsDevCodeKnown(device_code)) {
            fw.keep(MC_W_DEVICE_UNKNOWN);
            device_code = 0;
        }
        int scalar_count, map_count;
        const MC_ScalarSettingInfo* scalars = MC_scalarSettingTable(&scalar_count);
        const MC_MapSettingInfo* maps = MC_mapSettingTable(&map_count);
        if (scalars == nullptr || maps == nullptr)
            return MC_E_NOT_INITIALIZED;
        uint8_t* block = reinterpret_cast<uint8_t*>(&context.active_scalars);
        for (int i = 0; i < scalar_count; ++i) {
            uint32_t value;
            if (mc_result e = RA_getSettingForDevice(scalars[i].name, device_code, &value); mc_failed(e))
                return e;
            if (!MC_isSoundSettingValue(scalars[i], value))
                return MC_E_BAD_SETTINGS;
            std::memcpy(block + scalars[i].offset, &value, sizeof value);
        }
        for (int i = 0; i < map_count; ++i) {
            uint8_t* place = reinterpret_cast<uint8_t*>(&context.active_maps) + maps[i].offset;
            mc_result e;
            if (maps[i].reader == MC_MapReader::learning_table)
                e = HVMC_intReadLearningTableSetting(maps[i].name, device_code,
                                                     *reinterpret_cast<float(*)[MC_LEARNING_CELLS]>(place));
            else
                e = HVMC_intReadProbMapSetting(maps[i].name, device_code, *reinterpret_cast<MC_ProbMap*>(place));
            if (mc_failed(e))
                return e;  // an absent learning table is only a warning
        }
        MA_finishSettingsApplication(context);
        return fw.result();
    } catch (const std::bad_alloc&) {
        return MC_E_OUTOFMEMORY;
    }
}

mc_result HVMC_intSetDeviceSettings(int32_t handle, uint8_t device_code)
{
    MC_Context* context;
    if (mc_result e = MC_resolveHandle(handle, &context))
        return e;
    return MC_applyDeviceSettings(*context, device_code);
}

mc_result HVMC_intUpdateSettingsForVerify(MC_Context& context, uint8_t template_device, uint8_t probe_device)
{
    if (context.settings_mode == MC_SETTINGS_FOR_VERIFY && context.verify_template_device == template_device &&
        context.verify_probe_device == probe_device)
        return MC_OK;
    const mc_result r = MC_applyDeviceSettings(context, template_device);
    if (mc_failed(r))
        return r;
    context.verify_template_device = template_device;
    context.verify_probe_device = probe_device;
    context.settings_mode = MC_SETTINGS_FOR_VERIFY;
    return r == MC_W_DEVICE_UNKNOWN ? r : MC_OK;
}

mc_result HVMC_intCheckDeviceCodes(MC_Context& context, int set_count, const PF_FeatureRecord* const* records)
{
    uint8_t code;
    if (mc_result e = MA_intCommonDeviceCode(set_count, records, &code))
        return e;
    // A fresh context's registration code is 255 ("none"): sets of code 255 are not skipped
    // past, so they meet the same refusal as after a verification.
    if (context.settings_mode == MC_SETTINGS_FOR_REGISTRATION && context.registration_device == code &&
        code != MC_NO_DEVICE)
        return MC_OK;
    const mc_result r = MC_applyDeviceSettings(context, code);
    if (mc_failed(r))
        return r;
    context.registration_device = code;
    context.settings_mode = MC_SETTINGS_FOR_REGISTRATION;
    return r;
}
