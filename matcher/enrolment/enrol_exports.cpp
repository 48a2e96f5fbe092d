// The enrolment exports of both families.
#include "matcher/codec/features.h"
#include "matcher/enrolment/enrol.h"
#include "matcher/frame/export_guard.h"
#include "matcher/frame/legacy_codes.h"
#include "matcher/frame/library.h"
#include "matcher/include/hvHMatch.h"

namespace {

constexpr int32_t kEnrolmentSets = 4;

mc_result generate_reg_features(HVMC_HANDLE handle, uint32_t flags, int32_t set_count, int32_t first_set_length,
                                const uint8_t* const* sets, int32_t capacity, uint8_t* template_bytes,
                                uint8_t* authenticator, int32_t* created)
{
    return MC_guarded([&]() -> mc_result {
        if (!MC_isInitialized())
            return MC_E_NOT_INITIALIZED;
        if (set_count != kEnrolmentSets || !sets || !sets[0])
            return MC_E_INVALIDARG;
        if (first_set_length < 4 || static_cast<size_t>(first_set_length) < PF_itemLength(sets[0]))
            return MC_E_BUFFER_TOO_SMALL;
        return HVMC_intGenerateRegFeatures(handle, flags, set_count, first_set_length, sets, capacity,
                                           template_bytes, authenticator, created);
    });
}

}  // namespace

extern "C" {

HVMC_RESULT HVMC_CALL HVMC_generateRegFeatures(HVMC_HANDLE handle, uint32_t flags, int32_t set_count,
                                               int32_t first_set_length, const uint8_t* const* sets, int32_t capacity,
                                               uint8_t* template_bytes, uint8_t* authenticator, int32_t* created)
{
    return generate_reg_features(handle, flags, set_count, first_set_length, sets, capacity, template_bytes,
                                 authenticator, created);
}

int32_t HVMC_CALL MC_generateRegFeatures(HVMC_HANDLE handle, uint32_t flags, int32_t set_count,
                                         int32_t first_set_length, const uint8_t* const* sets, int32_t capacity,
                                         uint8_t* template_bytes, uint8_t* authenticator, int32_t* created)
{
    return MC_intTranslateResult(generate_reg_features(handle, flags, set_count, first_set_length, sets, capacity,
                                                       template_bytes, authenticator, created));
}

}  // extern "C"
