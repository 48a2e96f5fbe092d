// Evaluation of the second-stage model. The factors and offsets are single-precision values as
// the model was built with; the kernel sum runs in double with extended-precision exponentials,
// so scores are the same in every build.
#include "matcher/verification/score_model.h"

#include <cmath>

namespace {

inline double clamp01(double v)
{
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

}  // namespace

long double SS_computeScore(int32_t area, int32_t viewCount, int32_t probeCount, int32_t pairs, float score,
                            float learned, double viewBlockValue, double probeBlockValue)
{
    double t[8];
    t[0] = clamp01((static_cast<double>(area) - 10496.0f) * static_cast<double>(0.000017836757f));
    t[1] = clamp01((static_cast<double>(viewCount) - 1.0) * static_cast<double>(0.015873017f));
    t[2] = clamp01((static_cast<double>(probeCount) - 1.0) * static_cast<double>(0.015625f));
    t[3] = clamp01((static_cast<double>(pairs) - 1.0) * static_cast<double>(0.01754386f));
    t[4] = clamp01((static_cast<double>(score) + static_cast<double>(53.80667f)) * static_cast<double>(0.0017446186f));
    t[5] = clamp01((static_cast<double>(learned) - static_cast<double>(0.373047f)) * static_cast<double>(1.6f));
    t[6] = clamp01((viewBlockValue - static_cast<double>(0.1f)) * static_cast<double>(1.1904762f));
    t[7] = clamp01((probeBlockValue - static_cast<double>(0.02f)) * static_cast<double>(1.0638298f));

    double sum = 0.0;
    for (int r = 0; r < SS_MODEL_ROWS; ++r) {
        const float* row = SS_modelTable[r];
        double d2 = 0.0;
        for (int i = 0; i < 8; ++i) {
            const double d = t[i] - static_cast<double>(row[i + 1]);
            d2 += d * d;
        }
        const long double kernel = std::exp(-0.1L * static_cast<long double>(d2));
        sum += static_cast<double>(static_cast<long double>(row[0]) * kernel);
    }
    return (static_cast<long double>(sum) + 101.46724L) * 20.0L + 70.0L;
}

mc_result SS_applySecondStage(int32_t mc32, float learned, const PF_FeatureRecord& view,
                              const PF_FeatureRecord& probe, MC_MatchResult* result)
{
    if (result->noAlignment)
        return MC_OK;
    if (mc32 != 1)
        return MC_E_INTERNAL;
    const uint32_t viewNeeds = PF_REC_BLOCK4 | PF_REC_MINUTIA_VALUES | PF_REC_BLOCK6;
    if ((view.flags & viewNeeds) != viewNeeds || !(probe.flags & PF_REC_BLOCK4) || result->stage != 2 ||
        view.block6 != 5)
        return MC_E_INVALIDARG;
    result->stage = 3;
    result->score = static_cast<float>(SS_computeScore(result->overlapArea, result->viewOverlap,
                                                       result->probeOverlap, result->pairs, result->score,
                                                       learned, view.block4 * 0.01, probe.block4 * 0.01));
    return MC_OK;
}
