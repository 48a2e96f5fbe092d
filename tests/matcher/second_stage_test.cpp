// The second-stage score: the model's reference rows, the score against the definition as it
// reads over the whole table, the cut of each statistic into [0, 1], when it applies, and the
// stage mode that asks for it.
#include <cmath>

#include "core_context.h"
#include "matcher/verification/score_model.h"
#include "matcher/verification/verify.h"

namespace {

TEST(SecondStageModel, ReferenceRowsAndWeights)
{
    const float kRows[][SS_MODEL_COLUMNS] = {
        {10000, 0.4452055f, 0.5714286f, 0.84375f, 0.1578947f, 0.1586317f, 0.75f, 0.7857143f, 0.287234f},
        {-10000, 0.4611872f, 0.4920635f, 0.6875f, 0.1578947f, 0.1827551f, 0.825f, 0.8333334f, 0.3297872f},
        {10000, 0.5650685f, 0.8888889f, 0.984375f, 0.2105263f, 0.1649021f, 0.7562496f, 0.7380953f, 0.2021277f},
        {10000, 0.7146119f, 0.5555556f, 0.640625f, 0.1754386f, 0.1997331f, 0.5687504f, 0.8809524f, 0.6808511f},
    };
    const float kLast[SS_MODEL_COLUMNS] = {-0.0191293f, 0.1689498f, 0.5714286f, 0.40625f, 0.1403509f,
                                           0.1761703f,  0.3437504f, 0.1904762f, 0.3191489f};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < SS_MODEL_COLUMNS; ++c)
            EXPECT_EQ(SS_modelTable[r][c], kRows[r][c]) << r << "," << c;
    for (int c = 0; c < SS_MODEL_COLUMNS; ++c)
        EXPECT_EQ(SS_modelTable[SS_MODEL_ROWS - 1][c], kLast[c]) << c;
    // The other rows are this library's own data of the same form.
    for (int r = 0; r < SS_MODEL_ROWS; ++r) {
        const float w = SS_modelTable[r][0];
        EXPECT_TRUE(w >= -10000 && w <= 10000) << r;
        for (int c = 1; c < SS_MODEL_COLUMNS; ++c)
            EXPECT_TRUE(SS_modelTable[r][c] >= 0 && SS_modelTable[r][c] <= 1) << r << "," << c;
    }
}

struct statistics {
    int32_t area, view, probe, pairs;
    float score, learned;
    double viewBlock, probeBlock;  // block-4 bytes times 0.01
};

// The score as its definition reads: eight statistics normalised with the stored single-precision
// factors and cut into [0, 1], the kernel sum over every row, then (K + 101.46724) 20 + 70.
long double plain_second_stage(const statistics& s)
{
    const auto cut = [](double v) { return v < 0 ? 0.0 : (v > 1 ? 1.0 : v); };
    const double t[8] = {
        cut((s.area - static_cast<double>(10496.0f)) * static_cast<double>(0.000017836757f)),
        cut((s.view - 1.0) * static_cast<double>(0.015873017f)),
        cut((s.probe - 1.0) * static_cast<double>(0.015625f)),
        cut((s.pairs - 1.0) * static_cast<double>(0.01754386f)),
        cut((s.score + static_cast<double>(53.80667f)) * static_cast<double>(0.0017446186f)),
        cut((s.learned - static_cast<double>(0.373047f)) * static_cast<double>(1.6f)),
        cut((s.viewBlock - static_cast<double>(0.1f)) * static_cast<double>(1.1904762f)),
        cut((s.probeBlock - static_cast<double>(0.02f)) * static_cast<double>(1.0638298f)),
    };
    double k = 0;
    for (int r = 0; r < SS_MODEL_ROWS; ++r) {
        double d2 = 0;
        for (int i = 0; i < 8; ++i)
            d2 += (t[i] - SS_modelTable[r][i + 1]) * (t[i] - SS_modelTable[r][i + 1]);
        k += static_cast<double>(SS_modelTable[r][0] * std::exp(-0.1L * d2));
    }
    return (k + 101.46724L) * 20 + 70;
}

long double second_stage(const statistics& s)
{
    return SS_computeScore(s.area, s.view, s.probe, s.pairs, s.score, s.learned, s.viewBlock, s.probeBlock);
}

TEST(SecondStageModel, ScoreAsDefined)
{
    const statistics kCases[] = {
        {30000, 30, 28, 20, 40.0f, 0.6f, 0.5, 0.4},
        {12000, 12, 15, 6, 5.0f, 0.45f, 0.2, 0.1},
        {50000, 60, 58, 45, 120.0f, 0.85f, 0.9, 0.9},
        {10496, 1, 1, 1, -53.80667f, 0.373047f, 0.1, 0.02},  // every statistic at 0
    };
    for (const statistics& s : kCases) {
        SCOPED_TRACE(testing::Message() << s.area << " " << s.view << " " << s.pairs << " " << s.score);
        const long double expected = plain_second_stage(s);
        EXPECT_NEAR(static_cast<double>(second_stage(s)), static_cast<double>(expected),
                    1e-9 * std::fabs(static_cast<double>(expected)) + 1e-9);
    }
}

TEST(SecondStageModel, StatisticsBeyondTheirRangesAreCut)
{
    const statistics base = {30000, 30, 28, 20, 40.0f, 0.6f, 0.5, 0.4};
    // An area past 10496 + 1 / 0.0000178 (66,561) is the same as 66,561 and more.
    statistics huge = base, edge = base;
    huge.area = 1000000000;
    edge.area = 70000;
    EXPECT_EQ(second_stage(huge), second_stage(edge));
    // A first-stage score below -53.8 is the same as -53.8.
    statistics negative = base, floor = base;
    negative.score = -101.99f;
    floor.score = -60.0f;
    EXPECT_EQ(second_stage(negative), second_stage(floor));
    // ... while inside the ranges every statistic counts.
    statistics more = base;
    more.pairs = 21;
    EXPECT_NE(second_stage(more), second_stage(base));
}

// What the second stage needs: MC_32 = 1, the view's blocks 4, 3 (per-minutia values) and 6 = 5,
// the probe's block 4, and a per-minutia match result.
TEST(SecondStageModel, WhenItApplies)
{
    PF_FeatureRecord view{}, probe{};
    view.flags = PF_REC_BLOCK4 | PF_REC_MINUTIA_VALUES | PF_REC_BLOCK6;
    view.block6 = 5;
    view.block4 = 50;
    probe.flags = PF_REC_BLOCK4;
    probe.block4 = 40;
    MC_MatchResult matched{};
    matched.score = 40.0f;
    matched.overlapArea = 30000;
    matched.viewOverlap = 30;
    matched.probeOverlap = 28;
    matched.pairs = 20;
    matched.stage = 2;

    MC_MatchResult r = matched;
    ASSERT_EQ(SS_applySecondStage(1, 0.6f, view, probe, &r), 0);
    EXPECT_EQ(r.stage, 3);
    EXPECT_EQ(r.score, static_cast<float>(second_stage({30000, 30, 28, 20, 40.0f, 0.6f, 0.5, 0.4})));

    MC_MatchResult none = matched;
    none.noAlignment = 1;
    none.score = -101.99f;
    ASSERT_EQ(SS_applySecondStage(1, 0.6f, view, probe, &none), 0);
    EXPECT_EQ(none.score, -101.99f);
    EXPECT_EQ(none.stage, 2);

    struct refusal {
        const char* what;
        int32_t mc32;
        uint32_t viewFlagsCleared, probeFlagsCleared;
        uint8_t block6;
        int32_t stage;
        mc_result expected;
    } const kRefusals[] = {
        {"MC_32 of 0", 0, 0, 0, 5, 2, MC_E_INTERNAL},
        {"MC_32 of 2", 2, 0, 0, 5, 2, MC_E_INTERNAL},
        {"view without block 4", 1, PF_REC_BLOCK4, 0, 5, 2, MC_E_INVALIDARG},
        {"view without per-minutia values", 1, PF_REC_MINUTIA_VALUES, 0, 5, 2, MC_E_INVALIDARG},
        {"view without block 6", 1, PF_REC_BLOCK6, 0, 5, 2, MC_E_INVALIDARG},
        {"probe without block 4", 1, 0, PF_REC_BLOCK4, 5, 2, MC_E_INVALIDARG},
        {"block 6 of 4", 1, 0, 0, 4, 2, MC_E_INVALIDARG},
        {"a chance-score result", 1, 0, 0, 5, 1, MC_E_INVALIDARG},
    };
    for (const refusal& k : kRefusals) {
        PF_FeatureRecord v = view, p = probe;
        v.flags &= ~k.viewFlagsCleared;
        p.flags &= ~k.probeFlagsCleared;
        v.block6 = k.block6;
        MC_MatchResult m = matched;
        m.stage = k.stage;
        EXPECT_EQ(SS_applySecondStage(k.mc32, 0.6f, v, p, &m), k.expected) << k.what;
        EXPECT_EQ(m.score, 40.0f) << k.what;
    }
}

// Stage mode 3 only for four views with MC_33 = 0, a view with blocks 4, 3 and 6 = 5 and a probe
// with block 4; MC_33 = 1 always gives 1; other values of MC_33 are corrupt settings.
TEST(StageMode, OnlyWhereTheSettingsAndBothSetsAllowIt)
{
    auto context = default_context();
    PF_FeatureRecord view{}, probe{};
    const uint32_t viewNeeds = PF_REC_BLOCK4 | PF_REC_MINUTIA_VALUES | PF_REC_BLOCK6;
    struct mode_case {
        const char* what;
        int32_t mc33, views;
        uint32_t viewFlags, probeFlags;
        uint8_t block6;
        mc_result result;
        int32_t mode;
    } const kCases[] = {
        {"all there", 0, 4, viewNeeds, PF_REC_BLOCK4, 5, 0, 3},
        {"MC_33 = 1", 1, 4, viewNeeds, PF_REC_BLOCK4, 5, 0, 1},
        {"one view", 0, 1, viewNeeds, PF_REC_BLOCK4, 5, 0, 1},
        {"three views", 0, 3, viewNeeds, PF_REC_BLOCK4, 5, 0, 1},
        {"view without block 4", 0, 4, viewNeeds & ~PF_REC_BLOCK4, PF_REC_BLOCK4, 5, 0, 1},
        {"view without per-minutia values", 0, 4, viewNeeds & ~PF_REC_MINUTIA_VALUES, PF_REC_BLOCK4, 5, 0, 1},
        {"view without block 6", 0, 4, viewNeeds & ~PF_REC_BLOCK6, PF_REC_BLOCK4, 5, 0, 1},
        {"block 6 of 6", 0, 4, viewNeeds, PF_REC_BLOCK4, 6, 0, 1},
        {"probe without block 4", 0, 4, viewNeeds, PF_REC_MINUTIA_VALUES, 5, 0, 1},
        {"MC_33 = 2", 2, 4, viewNeeds, PF_REC_BLOCK4, 5, MC_E_BAD_SETTINGS, 1},
        {"MC_33 = -1", -1, 1, 0, 0, 0, MC_E_BAD_SETTINGS, 1},
    };
    for (const mode_case& c : kCases) {
        context->active_scalars.MC_33 = c.mc33;
        view.flags = c.viewFlags;
        view.block6 = c.block6;
        probe.flags = c.probeFlags;
        int32_t mode = -1;
        EXPECT_EQ(MA_intGetStageMode(*context, c.views, view, probe, &mode), c.result) << c.what;
        EXPECT_EQ(mode, c.mode) << c.what;
    }
}

}  // namespace
