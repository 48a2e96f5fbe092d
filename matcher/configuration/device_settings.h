// Applying the registry's settings of a device code to a context.
#pragma once

#include <cstdint>

#include "matcher/frame/context.h"
#include "matcher/codec/features.h"
#include "matcher/frame/result_codes.h"

// Every setting of device code d from the registry (per-device key, else the toolkit key);
// d = 255 gives 0x85BA000A; a code without its key the warning 0x45BA000B and the values of 0.
mc_result HVMC_intSetDeviceSettings(int32_t handle, uint8_t device_code);
mc_result MC_applyDeviceSettings(MC_Context& context, uint8_t device_code);

// Verification: applies the settings of the template's first-view device code when the pair
// (template code, probe code) differs from the one last applied or the settings mode is not 1;
// then stores the pair and sets the mode to 1. Passes on only errors and 0x45BA000B.
mc_result HVMC_intUpdateSettingsForVerify(MC_Context& context, uint8_t template_device,
                                          uint8_t probe_device);
// Enrolment: all records must carry the first one's device code (0x85BA0015); applies its
// settings when it differs from the registration code or the mode is not 0.
mc_result HVMC_intCheckDeviceCodes(MC_Context& context, int set_count,
                                   const PF_FeatureRecord* const* records);

// Readers of the map settings.
mc_result HVMC_intReadProbMapSetting(const char* name, uint8_t device_code, MC_ProbMap& map);
mc_result HVMC_intReadLearningTableSetting(const char* name, uint8_t device_code,
                                           float (&table)[MC_LEARNING_CELLS]);
