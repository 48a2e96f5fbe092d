// Settings of a context: creation, defaults plus built-in overrides per device, and the device
// bookkeeping of verification and registration.
#pragma once

#include <cstdint>

#include "matcher/frame/context.h"
#include "matcher/codec/features.h"

// Clears the context and fills tag, level, device codes, default blocks, override entries and
// lookup tables.
mc_result MA_intInitContext(MC_Context& context);
// Defaults plus the built-in entries of a device code (255: 0x85BA000A).
mc_result MA_updateIniSettingsForDevice(uint8_t device_code, MC_Context& context);
mc_result MA_intSetDeviceForVerify(MC_Context& context, const PF_FeatureRecord& view,
                                   const PF_FeatureRecord& probe);
mc_result MA_intSetDeviceForRegistration(MC_Context& context, int set_count,
                                         const PF_FeatureRecord* const* records);
// The device code that every enrolment record carries; 0x85BA0015 when they differ.
mc_result MA_intCommonDeviceCode(int set_count, const PF_FeatureRecord* const* records, uint8_t* code);
// The last step of every application: the unused map slot's first pair cleared, the level from
// MC_30 unless the caller set one, lookup tables refilled.
void MA_finishSettingsApplication(MC_Context& context);
