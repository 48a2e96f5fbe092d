// Multi-view verification: the views one after the other, an early decision after the first
// one when the template has several, then the decision on the average score.
#include "matcher/verification/verify.h"

#include "matcher/configuration/context_settings.h"

mc_result MA_intMultiviewVerify(MC_Context& context, int32_t views, const PF_FeatureRecord& probe, int32_t kind,
                                int32_t doLearning, int32_t decisionCount, MC_MatchResult* viewResults,
                                MC_AlignmentRecord* viewAlignments, MA_Decision* decision)
{
    if (!decision)
        return MC_E_INVALIDARG;
    *decision = MA_Decision{};
    MC_MatchWorkspace& ws = context.work;
    for (int i = 0; i < PF_MAX_VIEWS; ++i)
        ws.learnFlags[i] = 0;

    first_warning fw;
    double total = 0.0;
    int32_t used = 0;
    int32_t lastStageMode = 1;
    bool decidedEarly = false;
    MA_Decision early;
    for (int i = 0; i < views; ++i) {
        const PF_FeatureRecord& view = ws.views[i];
        float* learned = &ws.learned[i];
        if (doLearning && !view.learned) {
            // This template does not learn: compare without a learned value from here on.
            if (kind == 1)
                kind = 3;
            else if (kind == 5)
                kind = 4;
            fw.keep(MC_W_NO_LEARNING);
            learned = nullptr;
        }
        if (mc_result e = fw.step(MA_intSetDeviceForVerify(context, view, probe)))
            return e;
        if (i == 0 && context.active_scalars.MC_34 == 1)
            views = 1;
        int32_t stageMode = 1;
        if (mc_result e = MA_intGetStageMode(context, views, view, probe, &stageMode); mc_failed(e))
            return e;
        const bool earlyDecision = i == 0 && views >= 2 && context.active_scalars.MC_34 != 2 &&
                                   kind != MA_KIND_NO_EARLY;
        int32_t compareKind = kind;
        if (kind == MA_KIND_NO_EARLY) {
            compareKind = MA_KIND_VERIFY;
            kind = MA_KIND_VERIFY;
        }
        MC_MatchResult& result = ws.viewResult;
        MC_AlignmentRecord& alignment = ws.viewAlignment;
        if (earlyDecision) {
            const float before = learned ? *learned : 0.0f;
            if (mc_result e = MC_intVerifyView(context, compareKind, 1, view, probe, learned, &result, &alignment,
                                               &ws.learnFlags[i]);
                mc_failed(e))
                return e;
            MA_EarlyDecision verdict = MA_EarlyDecision::undecided;
            if (mc_result e = MA_intIsEarlyVerified(context, result.score, &verdict, &early); mc_failed(e))
                return e;
            if (verdict != MA_EarlyDecision::undecided) {
                decidedEarly = true;
            } else if (stageMode == 3) {
                if (learned)
                    *learned = before;
                if (mc_result e = MA_intCompleteMatch(context, compareKind, view, probe, alignment, learned, &result,
                                                      &ws.learnFlags[i]);
                    mc_failed(e))
                    return e;
            }
        } else {
            if (mc_result e = MC_intVerifyView(context, compareKind, stageMode, view, probe, learned, &result,
                                               &alignment, &ws.learnFlags[i]);
                mc_failed(e))
                return e;
        }
        ++used;
        total += result.score;
        lastStageMode = decidedEarly ? 1 : stageMode;
        if (viewResults)
            viewResults[i] = result;
        if (viewAlignments)
            viewAlignments[i] = alignment;
        if (decidedEarly)
            break;
    }
    if (decidedEarly) {
        *decision = early;
        return fw.result();
    }
    const double average = used > 0 ? total / used : static_cast<double>(matcher::kNoScore);
    if (mc_result e = MA_intIsVerified(context, context.security_level, average, lastStageMode, used, decisionCount,
                                       decision);
        mc_failed(e))
        return e;
    return fw.result();
}
