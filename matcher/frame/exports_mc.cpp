// The legacy MC_ exports: the HVMC_ functions with their results translated to legacy integers.
// MC_getVersionInfo is a second export name of HVMC_getVersionInfo (see hvHMatch.def).
#include "matcher/include/hvHMatch.h"

#include "matcher/frame/legacy_codes.h"
#include "matcher/frame/library.h"

extern "C" {

int32_t HVMC_CALL MC_init(void) { return MC_intTranslateResult(HVMC_init()); }

int32_t HVMC_CALL MC_terminate(void) { return MC_intTranslateResult(HVMC_terminate()); }

int32_t HVMC_CALL MC_createContext(HVMC_HANDLE* handle) { return MC_intTranslateResult(HVMC_createContext(handle)); }

int32_t HVMC_CALL MC_closeContext(HVMC_HANDLE handle)
{
    if (!MC_isInitialized())
        return MC_intTranslateResult(MC_E_NOT_INITIALIZED);
    return MC_intTranslateResult(HVMC_closeContext(handle));
}

int32_t HVMC_CALL MC_getSettings(int32_t* enrolment_set_count)
{
    return MC_intTranslateResult(HVMC_getSettings(enrolment_set_count));
}

int32_t HVMC_CALL MC_setSecurityLevel(HVMC_HANDLE handle, double level)
{
    return MC_intTranslateResult(HVMC_setSecurityLevel(handle, level));
}

int32_t HVMC_CALL MC_getSecurityLevel(HVMC_HANDLE handle, double* level)
{
    return MC_intTranslateResult(HVMC_getSecurityLevel(handle, level));
}

int32_t HVMC_CALL MC_getFeaturesLen(int32_t purpose, uint32_t flags, int32_t* recommended_length,
                                    int32_t* minimum_length)
{
    return MC_intTranslateResult(HVMC_getFeaturesLen(purpose, flags, recommended_length, minimum_length));
}

int32_t HVMC_CALL MC_GetRealFeaturesLen(const uint8_t* template_bytes) { return HVMC_getRealFeaturesLen(template_bytes); }

int32_t HVMC_CALL MC_IsValidTemplate(const uint8_t* template_bytes)
{
    return MC_intTranslateResult(HVMC_isValidTemplate(template_bytes));
}

}  // extern "C"
