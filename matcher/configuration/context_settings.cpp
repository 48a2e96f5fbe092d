#include "matcher/configuration/context_settings.h"

#include <cstring>

#include "matcher/configuration/device_overrides.h"

mc_result MA_intInitContext(MC_Context& context)
{
    std::memset(&context, 0, sizeof context);
    context.tag = MC_CONTEXT_TAG;
    context.security_level = MC_DEFAULT_LEVEL;
    context.registration_device = MC_NO_DEVICE;
    context.verify_template_device = MC_NO_DEVICE;
    context.verify_probe_device = MC_NO_DEVICE;
    MC_defaultScalars(context.default_scalars);
    MC_defaultMaps(context.default_maps);
    if (mc_result e = MA_initDsoEntries(context.overrides))
        return e;
    MA_intInitLookupTables(context);
    return MC_OK;
}

void MA_finishSettingsApplication(MC_Context& context)
{
    context.active_maps.unused_slot.pair[0] = MC_ProbPair{0.0f, 0.0f};
    if (!context.level_set_by_caller)
        context.security_level = context.active_scalars.MC_30;
    MA_intInitLookupTables(context);
}

mc_result MA_updateIniSettingsForDevice(uint8_t device_code, MC_Context& context)
{
    if (device_code == MC_NO_DEVICE)
        return MC_E_UNKNOWN_DEVICE;
    context.active_scalars = context.default_scalars;
    context.active_maps = context.default_maps;
    MA_applyDsoEntries(context.overrides, device_code, context.active_scalars, context.active_maps);
    MA_finishSettingsApplication(context);
    return MC_OK;
}

mc_result MA_intSetDeviceForVerify(MC_Context& context, const PF_FeatureRecord& view,
                                   const PF_FeatureRecord& probe)
{
    if (context.settings_mode == MC_SETTINGS_FOR_VERIFY &&
        context.verify_template_device == view.device_code &&
        context.verify_probe_device == probe.device_code)
        return MC_OK;
    context.verify_template_device = view.device_code;
    context.verify_probe_device = probe.device_code;
    context.settings_mode = MC_SETTINGS_FOR_VERIFY;
    return MA_updateIniSettingsForDevice(view.device_code, context);
}

mc_result MA_intCommonDeviceCode(int set_count, const PF_FeatureRecord* const* records, uint8_t* code)
{
    if (set_count < 1 || records == nullptr)
        return MC_E_INVALIDARG;
    for (int i = 1; i < set_count; ++i)
        if (records[i]->device_code != records[0]->device_code)
            return MC_E_BAD_COLLECTION;
    *code = records[0]->device_code;
    return MC_OK;
}

mc_result MA_intSetDeviceForRegistration(MC_Context& context, int set_count,
                                         const PF_FeatureRecord* const* records)
{
    uint8_t code;
    if (mc_result e = MA_intCommonDeviceCode(set_count, records, &code))
        return e;
    if (context.settings_mode == MC_SETTINGS_FOR_REGISTRATION && context.registration_device == code)
        return MC_OK;
    context.registration_device = code;
    context.settings_mode = MC_SETTINGS_FOR_REGISTRATION;
    return MA_updateIniSettingsForDevice(code, context);
}
