// Turning a score into a decision: the probability map of the view count and stage mode, the
// bound, the category, and the early decision after the first view.
#include "matcher/verification/verify.h"

#include "matcher/configuration/prob_map.h"

const MC_ProbMap* MA_intGetProbMap(const MC_Context& context, int32_t views, int32_t stageMode)
{
    if (views == 1 && stageMode == 1)
        return &context.active_maps.MC_P1;
    if (views == 4 && stageMode == 1)
        return &context.active_maps.MC_P4;
    if (views == 4 && stageMode == 3)
        return &context.active_maps.MC_P4S;
    return nullptr;
}

mc_result MA_intIsVerified(const MC_Context& context, double bound, double score, int32_t stageMode,
                           int32_t views, int32_t decisionCount, MA_Decision* decision)
{
    *decision = MA_Decision{};
    if (views < 1 || views > 4 || decisionCount <= 0)
        return MC_E_INVALIDARG;
    const MC_ProbMap* map = MA_intGetProbMap(context, views, stageMode);
    if (!map)
        return MC_OK;
    double p = 100.0;
    if (mc_result e = PM_getProbability(score, *map, &p); mc_failed(e))
        return e;
    double d = bound;
    if (decisionCount != 1) {
        const int32_t divisor = decisionCount < context.active_scalars.MC_31 ? decisionCount
                                                                              : context.active_scalars.MC_31;
        if (divisor <= 0)
            return MC_E_BAD_SETTINGS;
        d = bound / divisor;
    }
    decision->probability = p;
    decision->verified = p <= d ? 1 : 0;
    if (p <= 0.01 * d)
        decision->category = MA_CATEGORY_HUNDREDTH;
    else if (p <= 0.1 * d)
        decision->category = MA_CATEGORY_TENTH;
    else if (p <= d)
        decision->category = MA_CATEGORY_AT_BOUND;
    else
        decision->category = MA_CATEGORY_REJECTED;
    return MC_OK;
}

mc_result MA_intIsEarlyVerified(const MC_Context& context, double score, MA_EarlyDecision* early,
                                MA_Decision* decision)
{
    *early = MA_EarlyDecision::undecided;
    *decision = MA_Decision{};
    const float undecidedBound = context.active_scalars.MC_29;
    if (undecidedBound == 100.0f)
        return MC_OK;
    // The first view alone must reach what four views would need at the level.
    double levelScore = 0.0;
    if (mc_result e = PM_getScore(context.security_level, context.active_maps.MC_P1, &levelScore); mc_failed(e))
        return e;
    double fourViewBound = 0.0;
    if (mc_result e = PM_getProbability(levelScore, context.active_maps.MC_P4, &fourViewBound); mc_failed(e))
        return e;
    if (mc_result e = MA_intIsVerified(context, fourViewBound, score, 1, 1, 1, decision); mc_failed(e))
        return e;
    if (decision->verified) {
        *early = MA_EarlyDecision::accept;
        return MC_OK;
    }
    if (mc_result e = MA_intIsVerified(context, undecidedBound, score, 1, 1, 1, decision); mc_failed(e))
        return e;
    *early = decision->verified ? MA_EarlyDecision::undecided : MA_EarlyDecision::reject;
    return MC_OK;
}
