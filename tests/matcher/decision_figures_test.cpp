// The chance-correspondence score, the decision on a probability map and the early decision,
// pinned to worked figures: a changed formula, constant or bound fails here.
#include <cmath>
#include <limits>

#include "core_context.h"
#include "matcher/configuration/prob_map.h"
#include "matcher/pairing/pairing.h"
#include "matcher/verification/verify.h"

namespace {

constexpr float kSetValue = 257.0f / 512.0f;  // set byte 128: (2q + 1) / 512

// The chance score as its definition reads, in extended precision: p0 = pi tol^2 (angle / 180) /
// area, r = g / (1 - g) / p0, T0 = (1 - g)^V, T(k) = T(k - 1) r (n - k + 1)(V - k + 1) / (k (P - k + 1)),
// score = ln(T0 + ... + Tn), with g above 0.9 counted as 0.9.
long double plain_chance_score(int n, int V, int P, int area, long double g, long double tol = 6,
                               long double angleDeg = 10)
{
    if (g > 0.9L)
        g = 0.9L;
    const long double pi = 3.14159265358979323846264338327950288L;
    const long double p0 = pi * tol * tol * (angleDeg / 180.0L) / area;
    const long double r = g / (1.0L - g) / p0;
    long double t = std::pow(1.0L - g, static_cast<long double>(V));
    long double sum = t;
    for (int k = 1; k <= n; ++k) {
        t *= r * (n - k + 1) * (V - k + 1) / (static_cast<long double>(k) * (P - k + 1));
        sum += t;
    }
    return std::log(sum);
}

struct chance_case {
    const char* what;
    int pairs, view, probe, area;
    float learned;
    float tolerance, angle;
    double figure;  // worked out by hand (high-precision arithmetic), to 1e-4
};

const chance_case kChanceCases[] = {
    {"identical sets of 20, each minutia in its own cell", 20, 20, 20, 20 * 64, kSetValue, 6, 10, 92.64697},
    {"the same with learned value 0.9", 20, 20, 20, 20 * 64, 0.9f, 6, 10, 104.23846},
    {"a learned value of 0.95 counts as 0.9", 20, 20, 20, 20 * 64, 0.95f, 6, 10, 104.23846},
    {"a learned value of 1 counts as 0.9", 20, 20, 20, 20 * 64, 1.0f, 6, 10, 104.23846},
    {"a partial pairing", 13, 25, 27, 75 * 64, kSetValue, 6, 10, 67.64500},
    {"nothing paired", 0, 20, 20, 20 * 64, kSetValue, 6, 10, -13.94122},
};

TEST(ChanceScore, WorkedFigures)
{
    for (const chance_case& c : kChanceCases) {
        SCOPED_TRACE(c.what);
        float score = 0;
        ASSERT_EQ(AL_scoreCorrespondences(c.tolerance, c.angle, c.pairs, c.view, c.probe, c.area, c.learned, &score),
                  0);
        EXPECT_NEAR(score, c.figure, 1e-4);
        EXPECT_FLOAT_EQ(score, static_cast<float>(plain_chance_score(c.pairs, c.view, c.probe, c.area, c.learned,
                                                                     c.tolerance, c.angle)));
    }
    // Everything above 0.9 gives the very same score, that of 0.9 itself (0.9f lies just below).
    float above, top;
    ASSERT_EQ(AL_scoreCorrespondences(6, 10, 20, 20, 20, 1280, 0.95f, &above), 0);
    ASSERT_EQ(AL_scoreCorrespondences(6, 10, 20, 20, 20, 1280, 1.0f, &top), 0);
    EXPECT_EQ(above, top);
    EXPECT_EQ(above, static_cast<float>(plain_chance_score(20, 20, 20, 1280, 0.9L)));
}

TEST(ChanceScore, TolerancesWidenTheChanceCell)
{
    // Wider tolerances make chance pairs likelier, so the same pairing scores lower.
    for (const auto& t : {std::pair<float, float>{8, 15}, {3, 5}, {6, 10}}) {
        SCOPED_TRACE(testing::Message() << t.first << " / " << t.second);
        float score = 0;
        ASSERT_EQ(AL_scoreCorrespondences(t.first, t.second, 20, 20, 20, 1280, kSetValue, &score), 0);
        EXPECT_FLOAT_EQ(score, static_cast<float>(plain_chance_score(20, 20, 20, 1280, kSetValue, t.first, t.second)));
    }
}

TEST(ChanceScore, LearnedValuesOutsideTheUnitIntervalAreInternalErrors)
{
    for (float g : {-0.01f, 1.01f, std::numeric_limits<float>::quiet_NaN()}) {
        float score = 7;
        EXPECT_EQ(AL_scoreCorrespondences(6, 10, 20, 20, 20, 1280, g, &score), MC_E_INTERNAL) << g;
    }
    float score = 0;
    EXPECT_EQ(AL_scoreCorrespondences(6, 10, 0, 20, 20, 1280, 0.0f, &score), 0);  // the edges themselves
    EXPECT_EQ(AL_scoreCorrespondences(6, 10, 0, 20, 20, 1280, 1.0f, &score), 0);
}

// The three worked scores decided at the default level 0.001 % on the one-view map.
TEST(Decision, WorkedScoresAtTheDefaultLevel)
{
    auto context = default_context();
    const double level = context->security_level;
    ASSERT_EQ(level, 0.0010000000474974513);
    struct decision_case {
        float score;
        double probability;  // percent
        int32_t verified, category;
    } const kCases[] = {
        {92.64697f, 1.4325898e-4, 1, 0},   // at most the level, above a tenth of it
        {104.23846f, 6.4235857e-5, 1, 1},  // at most a tenth
        {67.645f, 2.0922160e-3, 0, 3},     // above the level
        {120.0f, 2.1583218e-5, 1, 1},      // extrapolated beyond the first pair
        {200.0f, 8.5109535e-8, 1, 2},      // at most a hundredth
    };
    for (const decision_case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score);
        MA_Decision d;
        ASSERT_EQ(MA_intIsVerified(*context, level, c.score, 1, 1, 1, &d), 0);
        EXPECT_NEAR(d.probability, c.probability, c.probability * 1e-6);
        EXPECT_EQ(d.verified, c.verified);
        EXPECT_EQ(d.category, c.category);
    }
}

// A one-view map of two pairs whose last probability, 2 %, is what every score at or below its
// last score (0) gives.
std::unique_ptr<MC_Context> context_with_last_probability_2()
{
    auto context = default_context();
    MC_ProbMap& p1 = context->active_maps.MC_P1;
    p1 = MC_ProbMap{};
    p1.pair[0] = {10, 1.5f};
    p1.pair[1] = {0, 2.0f};
    return context;
}

// Categories at their edges: the probability 2 % decided against bounds of 200, 20 and 2 (2 is
// exactly a hundredth, a tenth and all of them) and against the nearest bounds below those.
TEST(Decision, CategoryBoundsAtTheirEdges)
{
    auto context = context_with_last_probability_2();
    const auto below = [](double v) { return std::nextafter(v, 0.0); };
    struct edge_case {
        double bound;
        int32_t verified, category;
    } const kCases[] = {
        {200, 1, 2}, {below(200), 1, 1}, {20, 1, 1}, {below(20), 1, 0}, {2, 1, 0}, {below(2), 0, 3},
    };
    for (const edge_case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "bound " << c.bound);
        MA_Decision d;
        ASSERT_EQ(MA_intIsVerified(*context, c.bound, -5.0, 1, 1, 1, &d), 0);
        EXPECT_EQ(d.probability, 2.0);
        EXPECT_EQ(d.verified, c.verified);
        EXPECT_EQ(d.category, c.category);
    }
}

// With several candidates the bound is divided by the smaller of their count and MC_31 (5).
TEST(Decision, DecisionCountDividesTheBound)
{
    auto context = context_with_last_probability_2();
    struct count_case {
        double bound;
        int32_t count, verified;
    } const kCases[] = {
        {6, 3, 1}, {std::nextafter(6.0, 0.0), 3, 0},  // 6 / 3 = 2
        {10, 5, 1}, {10, 1000, 1},                    // at most 5: 10 / 5 = 2
        {std::nextafter(10.0, 0.0), 1000, 0},
        {2, 1, 1},
    };
    for (const count_case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.bound << " over " << c.count);
        MA_Decision d;
        ASSERT_EQ(MA_intIsVerified(*context, c.bound, -5.0, 1, 1, c.count, &d), 0);
        EXPECT_EQ(d.verified, c.verified);
    }
    MA_Decision d;
    EXPECT_EQ(MA_intIsVerified(*context, 2, -5.0, 1, 1, 0, &d), MC_E_INVALIDARG);
    EXPECT_EQ(MA_intIsVerified(*context, 2, -5.0, 1, 0, 1, &d), MC_E_INVALIDARG);
    EXPECT_EQ(MA_intIsVerified(*context, 2, -5.0, 1, 5, 1, &d), MC_E_INVALIDARG);
}

TEST(Decision, MapsByViewCountAndStageMode)
{
    auto context = default_context();
    struct map_case {
        int32_t views, stage;
        const MC_ProbMap* map;
    } const kCases[] = {
        {1, 1, &context->active_maps.MC_P1}, {4, 1, &context->active_maps.MC_P4}, {4, 3, &context->active_maps.MC_P4S},
        {1, 3, nullptr}, {2, 1, nullptr}, {3, 1, nullptr}, {2, 3, nullptr},
    };
    for (const map_case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.views << " views, stage " << c.stage);
        EXPECT_EQ(MA_intGetProbMap(*context, c.views, c.stage), c.map);
        MA_Decision d;
        ASSERT_EQ(MA_intIsVerified(*context, context->security_level, 200.0, c.stage, c.views, 1, &d), 0);
        if (!c.map) {
            EXPECT_EQ(d.category, MA_CATEGORY_NO_MAP);
            EXPECT_EQ(d.verified, 0);
            EXPECT_EQ(d.probability, 100.0);
        }
    }
}

// The early decision at the default level: the score of 0.001 % on the one-view map is 71.794,
// which the four-view map turns into 4.9689e-5 %; a first view is accepted early when its
// one-view probability is at most that (a score of 107.949 or more), and rejected early when it
// is above MC_29 = 10 % (a score below 14.330).
TEST(EarlyDecision, BoundsFromTheMapsAtTheDefaultLevel)
{
    auto context = default_context();
    double levelScore = 0, fourViewBound = 0;
    ASSERT_EQ(PM_getScore(context->security_level, context->active_maps.MC_P1, &levelScore), 0);
    EXPECT_NEAR(levelScore, 71.794345, 1e-5);
    ASSERT_EQ(PM_getProbability(levelScore, context->active_maps.MC_P4, &fourViewBound), 0);
    EXPECT_NEAR(fourViewBound, 4.968874e-5, 1e-11);

    struct early_case {
        double score;
        MA_EarlyDecision verdict;
    } const kCases[] = {
        {107.96, MA_EarlyDecision::accept},   {107.94, MA_EarlyDecision::undecided},
        {92.647, MA_EarlyDecision::undecided}, {14.34, MA_EarlyDecision::undecided},
        {14.32, MA_EarlyDecision::reject},    {-101.99, MA_EarlyDecision::reject},
    };
    for (const early_case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score);
        MA_EarlyDecision verdict;
        MA_Decision d;
        ASSERT_EQ(MA_intIsEarlyVerified(*context, c.score, &verdict, &d), 0);
        EXPECT_EQ(verdict, c.verdict);
        double p = 0;
        ASSERT_EQ(PM_getProbability(c.score, context->active_maps.MC_P1, &p), 0);
        EXPECT_EQ(d.probability, p);  // the one-view probability of the last test
        EXPECT_EQ(d.verified, c.verdict == MA_EarlyDecision::reject ? 0 : 1);
    }
}

TEST(EarlyDecision, UndecidedBoundOf100SwitchesItOff)
{
    auto context = default_context();
    context->active_scalars.MC_29 = 100.0f;
    for (double score : {500.0, 0.0, -101.99}) {
        MA_EarlyDecision verdict = MA_EarlyDecision::accept;
        MA_Decision d;
        ASSERT_EQ(MA_intIsEarlyVerified(*context, score, &verdict, &d), 0);
        EXPECT_EQ(verdict, MA_EarlyDecision::undecided) << score;
    }
    // Just below 100 it decides again: no alignment's 99.07 % lies above 99 %.
    context->active_scalars.MC_29 = 99.0f;
    MA_EarlyDecision verdict;
    MA_Decision d;
    ASSERT_EQ(MA_intIsEarlyVerified(*context, -101.99, &verdict, &d), 0);
    EXPECT_EQ(verdict, MA_EarlyDecision::reject);
}

}  // namespace
