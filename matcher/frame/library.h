// Library state: the reference-counted initialisation and the list of open contexts.
#pragma once

#include <cstdint>

#include "matcher/frame/context.h"
#include "matcher/configuration/settings.h"
#include "matcher/frame/result_codes.h"

// True while the init count is above 0 (read without a lock).
bool MC_isInitialized();

// Resolves a handle (HVMC_ exports that take one): 0x85BA0011 for 0, the hiding constant, a
// handle that names no open context, or a context whose tag is not 11.
mc_result MC_resolveHandle(int32_t handle, MC_Context** context);

mc_result HVMC_intInit();
mc_result HVMC_intTerminate();
mc_result HVMC_intCreateContext(int32_t* handle);
mc_result HVMC_intCloseContext(int32_t handle);

// Working copies of the setting tables (null while not initialised).
const MC_ScalarSettingInfo* MC_scalarSettingTable(int* count);
const MC_MapSettingInfo* MC_mapSettingTable(int* count);
// The enrolment set count (4 once initialised).
int32_t MC_enrolmentSetCount();
