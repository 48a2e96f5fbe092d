// The HVMC_ exports: argument checks in the order the interface gives them, then the library.
#include "matcher/include/hvHMatch.h"

#include "matcher/codec/codec.h"
#include "matcher/enrolment/enrol_flags.h"
#include "matcher/frame/export_guard.h"
#include "matcher/frame/library.h"
#include "matcher/frame/version.h"

extern "C" {

HVMC_VersionInfo* HVMC_CALL HVMC_getVersionInfo(HVMC_VersionInfo* version)
{
    if (version) {
        version->major = HVMC_VERSION_MAJOR;
        version->minor = HVMC_VERSION_MINOR;
        version->reserved = HVMC_VERSION_SUB;
        version->build = HVMC_VERSION_BUILD;
    }
    return version;
}

HVMC_RESULT HVMC_CALL HVMC_init(void)
{
    return MC_guarded([] { return HVMC_intInit(); });
}

HVMC_RESULT HVMC_CALL HVMC_terminate(void)
{
    return MC_guarded([] { return HVMC_intTerminate(); });
}

HVMC_RESULT HVMC_CALL HVMC_createContext(HVMC_HANDLE* handle)
{
    return MC_guarded([&] { return HVMC_intCreateContext(handle); });
}

HVMC_RESULT HVMC_CALL HVMC_closeContext(HVMC_HANDLE handle)
{
    return MC_guarded([&] { return HVMC_intCloseContext(handle); });
}

HVMC_RESULT HVMC_CALL HVMC_getSettings(int32_t* enrolment_set_count)
{
    return MC_guarded([&] {
        if (!MC_isInitialized())
            return MC_E_NOT_INITIALIZED;
        if (enrolment_set_count)
            *enrolment_set_count = MC_enrolmentSetCount();
        return MC_OK;
    });
}

HVMC_RESULT HVMC_CALL HVMC_setSecurityLevel(HVMC_HANDLE handle, double level)
{
    return MC_guarded([&] {
        if (!MC_isInitialized())
            return MC_E_NOT_INITIALIZED;
        // Also refuses a NaN, and a level that single precision holds only as 0.
        if (!(level > 0.0 && level < 100.0) || static_cast<float>(level) == 0.0f)
            return MC_E_INVALIDARG;
        MC_Context* context;
        if (mc_result e = MC_resolveHandle(handle, &context))
            return e;
        context->level_set_by_caller = 1;
        if (level > 1.0) {
            context->security_level = 1.0;
            return MC_W_INTERNAL;
        }
        context->security_level = static_cast<float>(level);
        return MC_OK;
    });
}

HVMC_RESULT HVMC_CALL HVMC_getSecurityLevel(HVMC_HANDLE handle, double* level)
{
    return MC_guarded([&] {
        if (!MC_isInitialized())
            return MC_E_NOT_INITIALIZED;
        MC_Context* context;
        if (mc_result e = MC_resolveHandle(handle, &context))
            return e;
        if (level)
            *level = context->security_level;
        return MC_OK;
    });
}

HVMC_RESULT HVMC_CALL HVMC_getFeaturesLen(int32_t purpose, uint32_t flags, int32_t* recommended_length,
                                          int32_t* minimum_length)
{
    return MC_guarded([&] {
        if (!MC_isInitialized())
            return MC_E_NOT_INITIALIZED;
        if (flags & MC_REG_NOT_ALLOWED)
            return MC_E_INVALIDARG;
        const bool multi_view = MC_regIsMultiView(flags);
        const int32_t base = MC_regBaseLength(flags);
        if (purpose != HVMC_PURPOSE_REGISTRATION)
            return MC_E_BAD_PURPOSE;
        const int32_t views = multi_view ? 4 : 1;
        if (recommended_length)
            *recommended_length = (base + 300) * views;
        if (minimum_length)
            *minimum_length = (base + 200) * views;
        return MC_OK;
    });
}

int32_t HVMC_CALL HVMC_getRealFeaturesLen(const uint8_t* template_bytes)
{
    try {
        return static_cast<int32_t>(PF_chainLength(template_bytes));
    } catch (...) {
        return 0;
    }
}

HVMC_RESULT HVMC_CALL HVMC_isValidTemplate(const uint8_t* template_bytes)
{
    return MC_guarded([&] {
        if (template_bytes == nullptr)
            return MC_E_INVALIDARG;
        PF_FeatureRecord record;
        const mc_result r = PF_unpackFeatures(template_bytes, PF_UNBOUNDED, nullptr, &record, nullptr, nullptr);
        return mc_failed(r) ? r : MC_OK;
    });
}

}  // extern "C"
