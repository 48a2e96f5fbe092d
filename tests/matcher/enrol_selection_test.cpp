// The choice of consistent enrolment sets on pairwise score tables made here, the registration
// thresholds of the default maps, and the learned values of the kept sets.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "matcher/configuration/context_settings.h"
#include "matcher/configuration/prob_map.h"
#include "matcher/enrolment/enrol.h"

namespace {

std::unique_ptr<MC_Context> default_context()
{
    auto context = std::make_unique<MC_Context>();
    EXPECT_EQ(MA_intInitContext(*context), 0);
    EXPECT_EQ(MA_updateIniSettingsForDevice(0, *context), 0);
    return context;
}

// scores[i][j] for i < j; the other fields of a result do not take part in the choice.
MC_RegPairTable table_of(const std::vector<std::vector<float>>& scores)
{
    MC_RegPairTable t{};
    for (size_t i = 0; i < scores.size(); ++i)
        for (size_t j = i + 1; j < scores.size(); ++j)
            t.pair[i][j].score = scores[i][j];
    return t;
}

TEST(EnrolThresholds, DerivedFromTheDefaultOneViewMap)
{
    auto context = default_context();
    double t1 = 0, t2 = 0;
    ASSERT_EQ(MC_getRegThreshold(*context, &t1, &t2), 0);
    EXPECT_NEAR(t1, 71.79, 0.005);  // the MC_P1 score of 0.001 percent
    EXPECT_NEAR(t2, 44.81, 0.005);  // ... of 0.1 percent
}

TEST(EnrolThresholds, SettingsGivenAndDerivedTooLow)
{
    auto context = default_context();
    context->active_scalars.MC_4 = 80.0f;
    context->active_scalars.MC_5 = 12.5f;
    double t1 = 0, t2 = 0;
    ASSERT_EQ(MC_getRegThreshold(*context, &t1, &t2), 0);
    EXPECT_EQ(t1, 80.0);
    EXPECT_EQ(t2, 12.5);
    // A given threshold may be low; a derived one below 11 is an internal error.
    context->active_scalars.MC_4 = 5.0f;
    EXPECT_EQ(MC_getRegThreshold(*context, &t1, &t2), 0);
    context->active_scalars.MC_4 = -99.99f;
    ASSERT_EQ(PM_parseProbMap("11 0.0001, 5 0.01, 0 50", context->active_maps.MC_P1), 0);
    EXPECT_EQ(static_cast<uint32_t>(MC_getRegThreshold(*context, &t1, &t2)), 0x8007054Fu);
}

struct selection_case {
    const char* name;
    std::vector<std::vector<float>> scores;
    int32_t consistentSetting;  // MC_26
    int32_t consistent;
    std::vector<int32_t> kept;  // best ranked first
    float t1 = -99.99f;         // MC_4 and MC_5; -99.99: derived (71.79 and 44.81)
    float t2 = -99.99f;
};

// The consistent verdict needs the first-ranked set's smallest score at T1 or more and the
// last-ranked set's largest score at T2 or more.
const selection_case kSelections[] = {
    {"all agree, ranked by smallest score",
     {{0, 80, 90, 75}, {0, 0, 85, 78}, {0, 0, 0, 95}, {0, 0, 0, 0}}, 1, 1, {2, 1, 3, 0}},
    {"equal smallest scores: the larger largest first",
     {{0, 72, 72, 90}, {0, 0, 72, 91}, {0, 0, 0, 92}, {0, 0, 0, 0}}, 1, 1, {3, 2, 1, 0}},
    {"all equal: the first met stays first", {{0, 80, 80, 80}, {0, 0, 80, 80}, {0, 0, 0, 80}, {0, 0, 0, 0}}, 1, 1,
     {0, 1, 2, 3}},
    {"a stray set ranks last and is dropped, the rest ranked again",
     {{0, 85, 10, 88}, {0, 0, 12, 86}, {0, 0, 0, 9}, {0, 0, 0, 0}}, 1, 1, {3, 0, 1}},
    {"the same stray set without dropping", {{0, 85, 10, 88}, {0, 0, 12, 86}, {0, 0, 0, 9}, {0, 0, 0, 0}}, 0, 0,
     {1, 0, 3, 2}},
    {"a weak set is dropped, then the others agree",
     {{0, 80, 80, 44}, {0, 0, 80, 40}, {0, 0, 0, 30}, {0, 0, 0, 0}}, 1, 1, {0, 1, 2}},
    {"just above the derived T1", {{0, 71.8f, 71.8f, 71.8f}, {0, 0, 71.8f, 71.8f}, {0, 0, 0, 71.8f}, {0, 0, 0, 0}},
     1, 1, {0, 1, 2, 3}},
    {"just below it: dropped down to two",
     {{0, 71.78f, 71.78f, 71.78f}, {0, 0, 71.78f, 71.78f}, {0, 0, 0, 71.78f}, {0, 0, 0, 0}}, 1, 0, {0, 1}},
    {"the last-ranked set's largest score below T2", {{0, 80, 85}, {0, 0, 60}, {0, 0, 0}}, 1, 0, {0, 2}, 50, 90},
    {"three sets dropped down to two: none consistent", {{0, 60, 30}, {0, 0, 20}, {0, 0, 0}}, 1, 0, {0, 1}},
    {"three sets that agree", {{0, 90, 80}, {0, 0, 85}, {0, 0, 0}}, 1, 1, {1, 0, 2}},
};

TEST(EnrolSelection, RankingAndDropping)
{
    for (const selection_case& c : kSelections) {
        SCOPED_TRACE(c.name);
        auto context = default_context();
        context->active_scalars.MC_26 = c.consistentSetting;
        context->active_scalars.MC_4 = c.t1;
        context->active_scalars.MC_5 = c.t2;
        const MC_RegPairTable table = table_of(c.scores);
        MC_RegSelection s;
        ASSERT_EQ(MC_intSelectConsistentSets(*context, table, static_cast<int32_t>(c.scores.size()), &s), 0);
        EXPECT_EQ(s.consistent, c.consistent);
        EXPECT_EQ(std::vector<int32_t>(s.kept, s.kept + s.count), c.kept);
    }
}

TEST(EnrolSelection, LearnedValuesFromPairsAndOwnOverlap)
{
    MC_RegPairTable t{};
    // pair (0, 1): set 0 is the view (20 in the overlap), set 1 the probe (25 in the overlap).
    t.pair[0][1].pairs = 10;
    t.pair[0][1].viewOverlap = 20;
    t.pair[0][1].probeOverlap = 25;
    t.pair[0][2].pairs = 15;
    t.pair[0][2].viewOverlap = 30;
    t.pair[0][2].probeOverlap = 20;
    t.pair[1][2].pairs = -1;  // no alignment
    t.pair[1][2].viewOverlap = 0;
    t.pair[1][2].probeOverlap = 0;
    t.pair[0][3].pairs = 99;  // set 3 is not kept
    MC_RegSelection s;
    s.consistent = 1;
    s.count = 3;
    s.kept[0] = 2;
    s.kept[1] = 0;
    s.kept[2] = 1;
    float learned[4] = {-1, -1, -1, -1};
    MC_intRegLearnedValues(t, s, learned);
    EXPECT_FLOAT_EQ(learned[0], (10.0f / 20 + 15.0f / 30) / 2);
    EXPECT_FLOAT_EQ(learned[1], (10.0f / 25 + 0) / 2);
    EXPECT_FLOAT_EQ(learned[2], (15.0f / 20 + 0) / 2);
    EXPECT_EQ(learned[3], -1.0f);
}

}  // namespace
