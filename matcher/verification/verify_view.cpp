// Comparing the probe with one template view: purposes, learned value, the pairing search,
// the second stage and the learning step.
#include "matcher/verification/verify.h"

#include "matcher/pairing/pairing.h"
#include "matcher/pairing/pairing_sets.h"
#include "matcher/verification/score_model.h"

namespace {

constexpr float kNeverStop = 1000000.0f;  // verification always searches every seed

bool is_learning_kind(int32_t kind)
{
    return kind == 1 || kind == 5;
}

// The learning step: the learned value moves towards the match fraction of a good match.
void learn(const MC_ScalarBlock& s, int32_t kind, const MC_MatchResult& result, float* learned,
           int32_t* learnFlag)
{
    if (!is_learning_kind(kind) || !(result.score > s.MC_8))
        return;
    *learned = (1.0f - s.MC_11) * *learned + s.MC_11 * result.matchFraction;
    *learnFlag = 1;
}

// The learned value a comparison uses.
mc_result comparison_learned_value(const MC_Context& context, int32_t kind, const PF_FeatureRecord& view,
                                   const float* learned, float* value)
{
    if (is_learning_kind(kind) && !learned)
        return MC_E_INVALIDARG;
    *value = learned ? *learned : MC_intGetLearnedValue(context, kind, view);
    return MC_OK;
}

}  // namespace

mc_result MC_intCheckPurposes(int32_t kind, const PF_FeatureRecord& view, const PF_FeatureRecord& probe)
{
    if (static_cast<uint32_t>(view.purpose) > 2 || static_cast<uint32_t>(probe.purpose) > 2)
        return MC_E_BAD_PURPOSE;
    auto enrolment_view = [](const PF_FeatureRecord& r) {
        return r.purpose == 0 || ((r.view_kind & 1) && (r.flags & PF_REC_VIEW_KIND));
    };
    switch (kind) {
    case 0:
        if (!enrolment_view(view) || !enrolment_view(probe))
            return MC_E_INVALIDARG;
        break;
    case 1:
    case 2:
    case 3:
        if (view.purpose != 1 || probe.purpose != 2)
            return MC_E_INVALIDARG;
        break;
    case 7:
        if (view.purpose != 1 || probe.purpose != 1)
            return MC_E_INVALIDARG;
        break;
    default:
        break;
    }
    return MC_OK;
}

float MC_intGetLearnedValue(const MC_Context& context, int32_t kind, const PF_FeatureRecord& view)
{
    if (kind == 2 || kind == 3 || kind == 7 || (kind == 8 && view.purpose == 1))
        return view.set_value;
    return context.active_scalars.MC_20;
}

mc_result MA_intGetStageMode(const MC_Context& context, int32_t views, const PF_FeatureRecord& view,
                             const PF_FeatureRecord& probe, int32_t* stageMode)
{
    *stageMode = 1;
    const int32_t mode = context.active_scalars.MC_33;
    if (mode == 1)
        return MC_OK;
    if (mode != 0)
        return MC_E_BAD_SETTINGS;
    const uint32_t viewNeeds = PF_REC_BLOCK4 | PF_REC_MINUTIA_VALUES | PF_REC_BLOCK6;
    if (views == 4 && (view.flags & viewNeeds) == viewNeeds && (probe.flags & PF_REC_BLOCK4) && view.block6 == 5)
        *stageMode = 3;
    return MC_OK;
}

mc_result MC_intVerifyView(MC_Context& context, int32_t kind, int32_t stageMode, const PF_FeatureRecord& view,
                           const PF_FeatureRecord& probe, float* learned, MC_MatchResult* result,
                           MC_AlignmentRecord* alignment, int32_t* learnFlag)
{
    if (kind < 0 || kind > 8)
        return MC_E_INVALIDARG;
    *learnFlag = 0;
    MC_intClearMatchResult(result);
    if (mc_result e = MC_intCheckPurposes(kind, view, probe); mc_failed(e))
        return e;
    float g = 0.0f;
    if (mc_result e = comparison_learned_value(context, kind, view, learned, &g); mc_failed(e))
        return e;

    MC_MatchWorkspace& ws = context.work;
    const MC_ScalarBlock& scalars = context.active_scalars;
    if (view.count > 1 && probe.count > 1) {
        const MA_MatchSettings s = MA_intMatchSettings(scalars);
        MA_intLoadSet(probe, &ws.probe);
        MA_intLoadSet(view, &ws.view);
        if (mc_result e = MA_intBuildLocalStructures(&ws, s, ws.probe, 0, &ws.probeStructureCount,
                                                     ws.probeStructures);
            mc_failed(e))
            return e;
        if (mc_result e = MA_intBuildLocalStructures(&ws, s, ws.view, 0, &ws.viewStructureCount,
                                                     ws.viewStructures);
            mc_failed(e))
            return e;
        if (mc_result e = MA_intPairLocalStructures(&ws, s, context.lookup); mc_failed(e))
            return e;
        if (mc_result e = MC_intBuildSeedList(s, ws.probeStructureCount, 0, ws.view, ws.votes, ws.seeds,
                                              &ws.seedCount);
            mc_failed(e))
            return e;
        const int32_t stage = stageMode == 3 ? 2 : 1;
        if (mc_result e = MC_intSearchBestAlignment(&ws, alignment, result, s, g, stage, kNeverStop);
            mc_failed(e))
            return e;
        if (stageMode == 3) {
            if (mc_result e = SS_applySecondStage(scalars.MC_32, g, view, probe, result); mc_failed(e))
                return e;
        }
    } else if (alignment) {
        MC_intClearAlignmentRecord(alignment);
    }
    if (learned)
        learn(scalars, kind, *result, learned, learnFlag);
    return MC_OK;
}

mc_result MA_intCompleteMatch(MC_Context& context, int32_t kind, const PF_FeatureRecord& view,
                              const PF_FeatureRecord& probe, const MC_AlignmentRecord& alignment,
                              float* learned, MC_MatchResult* result, int32_t* learnFlag)
{
    *learnFlag = 0;
    float g = 0.0f;
    if (mc_result e = comparison_learned_value(context, kind, view, learned, &g); mc_failed(e))
        return e;
    MC_MatchWorkspace& ws = context.work;
    const MC_ScalarBlock& scalars = context.active_scalars;
    const MA_MatchSettings s = MA_intMatchSettings(scalars);
    // Loaded again: cheap, and right whatever ran since the comparison.
    MA_intLoadSet(probe, &ws.probe);
    MA_intLoadSet(view, &ws.view);
    if (mc_result e = MC_intScoreAlignment(&ws, s, alignment.viewSeed, alignment.probeSeed, alignment.matrix, g,
                                           2, result, nullptr);
        mc_failed(e))
        return e;
    if (mc_result e = SS_applySecondStage(scalars.MC_32, g, view, probe, result); mc_failed(e))
        return e;
    if (learned)
        learn(scalars, kind, *result, learned, learnFlag);
    return MC_OK;
}
