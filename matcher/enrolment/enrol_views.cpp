// Registration views: per-minutia values from the learning table and the fields a registration
// view carries.
#include "matcher/enrolment/enrol.h"

#include "matcher/configuration/prob_map.h"
#include "matcher/pairing/pairing.h"
#include "matcher/pairing/pairing_sets.h"
#include "matcher/verification/verify.h"

namespace {

constexpr int kTableSide = 4;
constexpr uint8_t kLearningDataBlock6 = 5;

}  // namespace

mc_result PF_intBuildLearningData(MC_Context& context, const PF_FeatureRecord* views, int32_t viewCount,
                                  int32_t index, PF_FeatureRecord* out)
{
    const float(&table)[MC_LEARNING_CELLS] = context.active_maps.MC_PP5;
    if (MA_isLearningTableMissing(table))
        return MC_E_BAD_SETTINGS;
    const PF_FeatureRecord& view = views[index];
    const int32_t n = view.count < 0 ? 0 : view.count > PF_MAX_MINUTIAE ? PF_MAX_MINUTIAE : view.count;
    uint8_t partners[PF_MAX_MINUTIAE] = {};  // d: other views in which the minutia found a partner
    uint8_t covered[PF_MAX_MINUTIAE] = {};   // c: other views whose overlap holds it

    MC_MatchWorkspace& ws = context.work;
    const MA_MatchSettings settings = MA_intMatchSettings(context.active_scalars);
    const float learned = MC_intGetLearnedValue(context, MA_KIND_ENROL, view);
    for (int other = 0; other < viewCount; ++other) {
        if (other == index)
            continue;
        MC_MatchResult& result = ws.viewResult;
        MC_AlignmentRecord& alignment = ws.viewAlignment;
        int32_t learnFlag = 0;
        if (mc_result e = MC_intVerifyView(context, MA_KIND_ENROL, 1, view, views[other], nullptr, &result,
                                           &alignment, &learnFlag);
            mc_failed(e))
            return e;
        if (result.noAlignment || alignment.viewSeed < 0)
            continue;
        uint8_t inOverlap[PF_MAX_MINUTIAE];
        if (mc_result e = MC_intViewOverlapMembers(&ws, settings, alignment, learned, inOverlap); mc_failed(e))
            return e;
        for (int j = 0; j < n; ++j) {
            partners[j] = static_cast<uint8_t>(partners[j] + (alignment.pairs[j] >= 0 ? 1 : 0));
            covered[j] = static_cast<uint8_t>(covered[j] + inOverlap[j]);
        }
    }

    *out = view;
    for (int j = 0; j < n; ++j) {
        const int d = partners[j];
        const int c = covered[j];
        if (d >= kTableSide || c >= kTableSide)
            return MC_E_INTERNAL;
        out->minutiae[j].value = table[d * kTableSide + (c > d ? c : d)];
    }
    out->flags |= PF_REC_MINUTIA_VALUES | PF_REC_BLOCK6;
    out->block6 = kLearningDataBlock6;
    return MC_OK;
}

void MC_intMakeRegView(PF_FeatureRecord& view, float learned, uint32_t flags)
{
    view.set_value = learned;
    view.block9 = flags;
    view.purpose = 1;
    view.view_kind = 6;
    view.flags = (view.flags & ~PF_REC_VIEW_KIND) | PF_REC_BLOCK9;
    view.learned = (flags & 1u) ? 1 : 0;
}
