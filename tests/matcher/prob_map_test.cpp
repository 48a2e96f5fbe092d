// Probability maps: text syntax (in any locale), validity, and the two conversions.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "matcher/configuration/prob_map.h"
#include "matcher/configuration/settings.h"

namespace {

MC_ProbMap default_p1()
{
    MC_MapBlock maps;
    MC_defaultMaps(maps);
    return maps.MC_P1;
}

TEST(ProbMap, ScoreToProbabilityOnTheDefaultMap)
{
    const MC_ProbMap p1 = default_p1();
    double p = 0;
    ASSERT_EQ(PM_getProbability(97, p1, &p), 0);
    EXPECT_NEAR(p, 0.000106, 1e-9);
    ASSERT_EQ(PM_getProbability(100, p1, &p), 0);  // extrapolated from the first two pairs
    EXPECT_NEAR(p, 0.0000861, 1e-7);
    ASSERT_EQ(PM_getProbability(-40, p1, &p), 0);
    EXPECT_NEAR(p, 99.07413, 1e-4);
    ASSERT_EQ(PM_getProbability(73, p1, &p), 0);  // between 77 and 69, geometric
    EXPECT_NEAR(p, std::sqrt(0.000423 * 0.001587), 1e-8);
}

TEST(ProbMap, ProbabilityToScore)
{
    const MC_ProbMap p1 = default_p1();
    double s = 0;
    ASSERT_EQ(PM_getScore(0.001, p1, &s), 0);
    EXPECT_NEAR(s, 71.79, 0.01);
    ASSERT_EQ(PM_getScore(0.1, p1, &s), 0);
    EXPECT_NEAR(s, 44.81, 0.01);
    EXPECT_EQ(PM_getScore(1.5, p1, &s), MC_E_INVALIDARG);
    EXPECT_EQ(PM_getScore(0.0, p1, &s), MC_E_INVALIDARG);
    EXPECT_EQ(PM_getScore(std::nan(""), p1, &s), MC_E_INVALIDARG);
}

TEST(ProbMap, InvalidMaps)
{
    struct invalid {
        const char* what;
        const char* text;
    };
    const invalid cases[] = {
        {"last probability not above 1", "97 0.000106, 77 0.000423"},
        {"one pair", "97 50"},
        {"scores rising", "70 0.1, 80 50"},
        {"probabilities falling", "97 5, 77 2"},
        {"last probability above 100", "97 0.1, 77 101"},
        {"negative probability", "97 -0.5, 77 50"},
    };
    for (const invalid& c : cases) {
        MC_ProbMap map;
        ASSERT_EQ(PM_parseProbMap(c.text, map), 0) << c.what;
        int count = -1, valid = -1;
        EXPECT_EQ(PM_checkProbMap(map, &count, &valid), MC_W_INTERNAL) << c.what;
        EXPECT_EQ(valid, 0) << c.what;
        double v;
        EXPECT_EQ(PM_getProbability(50, map, &v), MC_E_BAD_SETTINGS) << c.what;
        EXPECT_EQ(PM_getScore(0.001, map, &v), MC_E_BAD_SETTINGS) << c.what;
    }
}

TEST(ProbMap, TextSyntax)
{
    MC_ProbMap map;
    ASSERT_EQ(PM_parseProbMap("97 0.000106, 77 0.000423, -31 99.07413", map), 0);
    int count = 0, valid = 0;
    EXPECT_EQ(PM_checkProbMap(map, &count, &valid), 0);
    EXPECT_EQ(count, 3);
    EXPECT_FLOAT_EQ(map.pair[2].score, -31.0f);
    EXPECT_FLOAT_EQ(map.pair[2].probability, 99.07413f);
    EXPECT_EQ(PM_parseProbMap("97 0.000106,77 0.000423", map), MC_E_BAD_SETTINGS);
    EXPECT_EQ(PM_parseProbMap("97, 77 0.5", map), MC_E_BAD_SETTINGS);
    EXPECT_EQ(PM_parseProbMap("nan 0.5, 77 50", map), MC_E_BAD_SETTINGS);
    EXPECT_EQ(PM_parseProbMap("", map), MC_E_BAD_SETTINGS);
    // More than 20 pairs: the first 20 count.
    std::string many;
    for (int i = 0; i < 25; ++i)
        many += std::to_string(100 - i) + " " + std::to_string(1 + i) + ", ";
    ASSERT_EQ(PM_parseProbMap(many.c_str(), map), 0);
    EXPECT_EQ(PM_checkProbMap(map, &count, &valid), 0);
    EXPECT_EQ(count, 20);
}

TEST(ProbMap, ParsingIgnoresTheLocale)
{
    // A locale whose decimal separator is a comma, when the system has one.
    const char* set = std::setlocale(LC_ALL, "German_Germany.1252");
    if (set == nullptr)
        set = std::setlocale(LC_ALL, "de-DE");
    MC_ProbMap map;
    const mc_result r = PM_parseProbMap("97 0.000106, 77 0.000423, -31 99.07413", map);
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(r, 0) << (set ? set : "no comma locale");
    EXPECT_FLOAT_EQ(map.pair[0].probability, 0.000106f);
    EXPECT_FLOAT_EQ(map.pair[2].probability, 99.07413f);
}

TEST(ProbMap, LearningTable)
{
    float table[16] = {};
    ASSERT_EQ(MA_intParseLearningTable("0.306 0.227 0.183 0.175, 0 0.63 0.479 0.353, 0 0 0.759 0.634, 0 0 0 0.873",
                                       table),
              0);
    EXPECT_FLOAT_EQ(table[0], 0.306f);
    EXPECT_FLOAT_EQ(table[15], 0.873f);
    EXPECT_FALSE(MA_isLearningTableMissing(table));
    ASSERT_EQ(MA_intParseLearningTable("missing", table), 0);
    EXPECT_TRUE(MA_isLearningTableMissing(table));
    EXPECT_EQ(MA_intParseLearningTable("1 2 3 4, 5 6 7 8, 9 10 11 12", table), MC_E_BAD_SETTINGS);
    EXPECT_EQ(MA_intParseLearningTable("1 2 3 4, 5 6 7, 9 10 11 12, 1 2 3 4", table), MC_E_BAD_SETTINGS);
}

}  // namespace
