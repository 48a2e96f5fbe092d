// The verification exports of both families.
#include "matcher/frame/export_guard.h"
#include "matcher/include/hvHMatch.h"
#include "matcher/frame/legacy_codes.h"
#include "matcher/verification/verify.h"

namespace {

// HVMC_verifyFeaturesEx: the decision's category and probability (a fraction) go out only when
// a map applied.
mc_result verify_features(HVMC_HANDLE handle, int32_t template_length, uint8_t* template_bytes, int32_t features_length,
                          const uint8_t* features, int32_t do_learning, int32_t* template_updated,
                          uint8_t* authenticator, int32_t* category, double* probability, int32_t* verified)
{
    return MC_guarded([&]() -> mc_result {
        int32_t decided_category = MA_CATEGORY_NO_MAP;
        double map_probability = 100.0;
        const mc_result r = HVMC_intVerifyFeatures(handle, template_length, template_bytes, features_length, features,
                                                   do_learning, template_updated, authenticator, &decided_category,
                                                   &map_probability, verified);
        if (mc_failed(r))
            return r;
        if (decided_category == MA_CATEGORY_NO_MAP)
            return MC_E_BAD_SETTINGS;
        if (category)
            *category = decided_category;
        if (probability)
            *probability = map_probability / 100.0;
        return r;
    });
}

}  // namespace

extern "C" {

HVMC_RESULT HVMC_CALL HVMC_verifyFeaturesEx(HVMC_HANDLE handle, int32_t template_length, uint8_t* template_bytes,
                                            int32_t features_length, const uint8_t* features, int32_t do_learning,
                                            int32_t* template_updated, uint8_t* authenticator, int32_t* category,
                                            double* probability, int32_t* verified)
{
    return verify_features(handle, template_length, template_bytes, features_length, features, do_learning,
                           template_updated, authenticator, category, probability, verified);
}

int32_t HVMC_CALL MC_verifyFeaturesEx(HVMC_HANDLE handle, int32_t template_length, uint8_t* template_bytes,
                                      int32_t features_length, const uint8_t* features, int32_t do_learning,
                                      int32_t* template_updated, uint8_t* authenticator, int32_t* category,
                                      double* probability, int32_t* verified)
{
    return MC_intTranslateResult(verify_features(handle, template_length, template_bytes, features_length, features,
                                                 do_learning, template_updated, authenticator, category, probability,
                                                 verified));
}

int32_t HVMC_CALL MC_verifyFeatures(HVMC_HANDLE handle, int32_t template_length, uint8_t* template_bytes,
                                    int32_t features_length, const uint8_t* features, int32_t do_learning,
                                    int32_t* template_updated, uint8_t* authenticator, int32_t* category,
                                    int32_t* verified)
{
    return MC_intTranslateResult(verify_features(handle, template_length, template_bytes, features_length, features,
                                                 do_learning, template_updated, authenticator, category, nullptr,
                                                 verified));
}

}  // extern "C"
