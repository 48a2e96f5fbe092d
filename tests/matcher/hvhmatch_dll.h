// hvHMatch.dll as a caller loads it: LoadLibrary beside the test, exports by name.
#pragma once

#include <windows.h>

#include "hvHMatch.h"

struct hvhmatch_dll {
    HMODULE module = nullptr;
#define HVHMATCH_EXPORT(name) decltype(&::name) name = nullptr;
    HVHMATCH_EXPORT(HVMC_getVersionInfo)
    HVHMATCH_EXPORT(HVMC_init)
    HVHMATCH_EXPORT(HVMC_terminate)
    HVHMATCH_EXPORT(HVMC_createContext)
    HVHMATCH_EXPORT(HVMC_closeContext)
    HVHMATCH_EXPORT(HVMC_getSettings)
    HVHMATCH_EXPORT(HVMC_setSecurityLevel)
    HVHMATCH_EXPORT(HVMC_getSecurityLevel)
    HVHMATCH_EXPORT(HVMC_getFeaturesLen)
    HVHMATCH_EXPORT(HVMC_getRealFeaturesLen)
    HVHMATCH_EXPORT(HVMC_isValidTemplate)
    HVHMATCH_EXPORT(MC_getVersionInfo)
    HVHMATCH_EXPORT(MC_init)
    HVHMATCH_EXPORT(MC_terminate)
    HVHMATCH_EXPORT(MC_createContext)
    HVHMATCH_EXPORT(MC_closeContext)
    HVHMATCH_EXPORT(MC_getSettings)
    HVHMATCH_EXPORT(MC_setSecurityLevel)
    HVHMATCH_EXPORT(MC_getSecurityLevel)
    HVHMATCH_EXPORT(MC_getFeaturesLen)
    HVHMATCH_EXPORT(MC_GetRealFeaturesLen)
    HVHMATCH_EXPORT(MC_IsValidTemplate)
#undef HVHMATCH_EXPORT

    // Loaded once per test program; every export must be there.
    static const hvhmatch_dll& get();
    // An export by name, or null (for exports that later steps add).
    FARPROC find(const char* name) const { return GetProcAddress(module, name); }
};
