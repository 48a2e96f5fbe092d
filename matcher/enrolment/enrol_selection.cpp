// Pairwise matching of the enrolment sets, the registration thresholds and the choice of the
// consistent sets.
#include "matcher/enrolment/enrol.h"

#include "matcher/configuration/context_settings.h"
#include "matcher/configuration/prob_map.h"
#include "matcher/verification/verify.h"

namespace {

constexpr float kDeriveThreshold = -99.99f;  // MC_4 / MC_5: derive from MC_P1
constexpr double kT1Probability = 0.001;     // percent
constexpr double kT2Probability = 0.1;
constexpr double kLowestDerivedThreshold = 11.0;

mc_result derived_threshold(const MC_Context& context, float setting, double probability, double* threshold)
{
    if (setting != kDeriveThreshold) {
        *threshold = setting;
        return MC_OK;
    }
    if (mc_result e = PM_getScore(probability, context.active_maps.MC_P1, threshold); mc_failed(e))
        return e;
    return *threshold < kLowestDerivedThreshold ? MC_E_INTERNAL : MC_OK;
}

struct ranked_set {
    int32_t set;
    float smallest;
    float largest;
};

// The remaining sets by descending smallest score, ties by descending largest score; a set goes
// before the first ranked one whose smallest score is lower, or equal with a lower largest.
int rank_sets(const MC_RegPairTable& table, const int32_t* remaining, int count, ranked_set* ranked)
{
    int placed = 0;
    for (int a = 0; a < count; ++a) {
        ranked_set r{remaining[a], 0.0f, 0.0f};
        bool first = true;
        for (int b = 0; b < count; ++b) {
            if (b == a)
                continue;
            const float score = table.of(remaining[a], remaining[b]).score;
            if (first || score < r.smallest)
                r.smallest = score;
            if (first || score > r.largest)
                r.largest = score;
            first = false;
        }
        int at = 0;
        while (at < placed && !(ranked[at].smallest < r.smallest ||
                                (ranked[at].smallest == r.smallest && ranked[at].largest < r.largest)))
            ++at;
        for (int k = placed; k > at; --k)
            ranked[k] = ranked[k - 1];
        ranked[at] = r;
        ++placed;
    }
    return placed;
}

}  // namespace

mc_result MC_intMatchRegFeatures(MC_Context& context, int32_t setCount, const PF_FeatureRecord* const* sets,
                                 MC_RegPairTable* table)
{
    if (setCount < 0 || setCount > MC_REG_MAX_SETS)
        return MC_E_INVALIDARG;
    first_warning fw;
    if (mc_result e = fw.step(MA_intSetDeviceForRegistration(context, setCount, sets)))
        return e;
    for (int i = 0; i < setCount; ++i)
        for (int j = i + 1; j < setCount; ++j) {
            int32_t learnFlag = 0;
            if (mc_result e = fw.step(MC_intVerifyView(context, MA_KIND_ENROL, 1, *sets[i], *sets[j], nullptr,
                                                       &table->pair[i][j], nullptr, &learnFlag)))
                return e;
        }
    return fw.result();
}

mc_result MC_getRegThreshold(const MC_Context& context, double* t1, double* t2)
{
    if (mc_result e = derived_threshold(context, context.active_scalars.MC_4, kT1Probability, t1); mc_failed(e))
        return e;
    return derived_threshold(context, context.active_scalars.MC_5, kT2Probability, t2);
}

mc_result MC_intSelectConsistentSets(const MC_Context& context, const MC_RegPairTable& table, int32_t setCount,
                                     MC_RegSelection* selection)
{
    *selection = MC_RegSelection{};
    if (setCount < 0 || setCount > MC_REG_MAX_SETS)
        return MC_E_INVALIDARG;
    int32_t remaining[MC_REG_MAX_SETS];
    int count = setCount;
    for (int i = 0; i < count; ++i)
        remaining[i] = i;
    ranked_set ranked[MC_REG_MAX_SETS];
    while (count > 2) {
        rank_sets(table, remaining, count, ranked);
        for (int k = 0; k < count; ++k)
            remaining[k] = ranked[k].set;
        const double b = ranked[0].smallest;
        const double a = ranked[count - 1].largest;
        double t1 = 0.0, t2 = 0.0;
        if (mc_result e = MC_getRegThreshold(context, &t1, &t2); mc_failed(e))
            return e;
        if (b >= t1 && a >= t2) {
            selection->consistent = 1;
            break;
        }
        if (context.active_scalars.MC_26 == 0)
            break;
        --count;  // the last-ranked set leaves
    }
    selection->count = count;
    for (int k = 0; k < count; ++k)
        selection->kept[k] = remaining[k];
    return MC_OK;
}

void MC_intRegLearnedValues(const MC_RegPairTable& table, const MC_RegSelection& selection, float* learned)
{
    for (int a = 0; a < selection.count; ++a) {
        const int32_t i = selection.kept[a];
        float sum = 0.0f;
        int others = 0;
        for (int b = 0; b < selection.count; ++b) {
            const int32_t j = selection.kept[b];
            if (j == i)
                continue;
            const MC_MatchResult& r = table.of(i, j);
            // Set i is the view of the pair when it comes first, the probe otherwise.
            const int32_t own = i < j ? r.viewOverlap : r.probeOverlap;
            if (r.pairs > 0 && own > 0)
                sum += static_cast<float>(r.pairs) / static_cast<float>(own);
            ++others;
        }
        learned[i] = others > 0 ? sum / static_cast<float>(others) : 0.0f;
    }
}

void HVMC_intOrderRegViews(const PF_FeatureRecord* sets, const float* learned, const MC_RegSelection& selection,
                           PF_FeatureRecord* views, float* viewLearned)
{
    for (int k = 0; k < selection.count; ++k) {
        views[k] = sets[selection.kept[k]];
        viewLearned[k] = learned[selection.kept[k]];
    }
}
