// hvHMatch.dll as a caller loads it: LoadLibrary beside the test, exports by name.
#pragma once

#include <windows.h>

#include "hvHMatch.h"

// Every export this test kit binds; an X-macro so the members and their binding share one list.
#define HVHMATCH_EXPORTS(X) \
    X(HVMC_getVersionInfo) \
    X(HVMC_init) \
    X(HVMC_terminate) \
    X(HVMC_createContext) \
    X(HVMC_closeContext) \
    X(HVMC_getSettings) \
    X(HVMC_setSecurityLevel) \
    X(HVMC_getSecurityLevel) \
    X(HVMC_getFeaturesLen) \
    X(HVMC_getRealFeaturesLen) \
    X(HVMC_isValidTemplate) \
    X(HVMC_verifyFeaturesEx) \
    X(HVMC_generateRegFeatures) \
    X(MC_getVersionInfo) \
    X(MC_init) \
    X(MC_terminate) \
    X(MC_createContext) \
    X(MC_closeContext) \
    X(MC_getSettings) \
    X(MC_setSecurityLevel) \
    X(MC_getSecurityLevel) \
    X(MC_getFeaturesLen) \
    X(MC_GetRealFeaturesLen) \
    X(MC_IsValidTemplate) \
    X(MC_verifyFeaturesEx) \
    X(MC_verifyFeatures) \
    X(MC_generateRegFeatures) \
    X(MC_identifyFeaturesCandidates) \
    X(MC_identifyFeatures) \
    X(MC_multIdentifyFeatures)

struct hvhmatch_dll {
    HMODULE module = nullptr;
#define HVHMATCH_EXPORT_MEMBER(name) decltype(&::name) name = nullptr;
    HVHMATCH_EXPORTS(HVHMATCH_EXPORT_MEMBER)
#undef HVHMATCH_EXPORT_MEMBER

    // Loaded once per test program; every export must be there.
    static const hvhmatch_dll& get();
    // An export by name, or null (for exports that later steps add).
    FARPROC find(const char* name) const { return GetProcAddress(module, name); }
};
