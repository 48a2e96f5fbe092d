// The texts of the matcher's map settings, as a registry record carries them: a probability map
// ("score probability, " pairs) and the learning table. A map that parses and checks valid is
// used both ways: probabilities fall as scores rise, each pair's own score gives its own
// probability, and a score found for a probability gives that probability back.
#include <cmath>
#include <string>
#include <vector>

#include "matcher/configuration/prob_map.h"
#include "targets/fuzz_check.h"

namespace {

bool close_to(double a, double b, double relative)
{
    return std::fabs(a - b) <= relative * std::fmax(std::fabs(a), std::fabs(b)) + 1e-300;
}

void use_map(const MC_ProbMap& map, int n)
{
    std::vector<double> scores;
    for (int i = 0; i < n; ++i) {
        const double s = map.pair[i].score;
        scores.push_back(s);
        double p = 0.0;
        FUZZ_CHECK(PM_getProbability(s, map, &p) == MC_OK);
        FUZZ_CHECK(close_to(p, map.pair[i].probability, 1e-4));
        if (i + 1 < n)
            scores.push_back((s + map.pair[i + 1].score) / 2.0);
    }
    scores.push_back(map.pair[n - 1].score - 1.0);
    // Falling probabilities along falling scores (beyond the last pair they stay at its value).
    double previous = 0.0;
    for (size_t k = 0; k < scores.size(); ++k) {
        double p = 0.0;
        FUZZ_CHECK(PM_getProbability(scores[k], map, &p) == MC_OK);
        FUZZ_CHECK(std::isfinite(p) && p > 0.0);
        if (k > 0 && scores[k] < scores[k - 1])
            FUZZ_CHECK(p >= previous * (1.0 - 1e-5));
        previous = p;
    }
    // Probabilities within the map (up to 1 percent, the largest a caller may ask for).
    for (double q : {static_cast<double>(map.pair[0].probability), 1e-3, 0.01, 0.1, 0.5, 1.0}) {
        if (q > 1.0)
            continue;
        double score = 0.0;
        const mc_result r = PM_getScore(q, map, &score);
        FUZZ_CHECK(r == MC_OK);
        if (q < map.pair[0].probability)
            continue;  // extrapolated above the first score
        double back = 0.0;
        FUZZ_CHECK(PM_getProbability(score, map, &back) == MC_OK);
        if (std::isfinite(score))
            FUZZ_CHECK(close_to(back, q, 1e-3));
    }
    double unused;
    FUZZ_CHECK(PM_getScore(0.0, map, &unused) == MC_E_INVALIDARG);
    FUZZ_CHECK(PM_getScore(1.5, map, &unused) == MC_E_INVALIDARG);
    FUZZ_CHECK(PM_getScore(std::nan(""), map, &unused) == MC_E_INVALIDARG);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);  // terminated, as a decoded record is

    MC_ProbMap map;
    const mc_result parsed = PM_parseProbMap(text.c_str(), map);
    FUZZ_CHECK(parsed == MC_OK || parsed == MC_E_BAD_SETTINGS);
    if (parsed == MC_OK) {
        int n = -1, valid = -1;
        const mc_result checked = PM_checkProbMap(map, &n, &valid);
        FUZZ_CHECK(n >= 0 && n <= MC_MAP_PAIRS && (valid == 0 || valid == 1));
        FUZZ_CHECK((checked == MC_OK) == (valid == 1));
        if (valid)
            use_map(map, n);
        else
            FUZZ_CHECK(PM_getProbability(50.0, map, nullptr) == MC_E_BAD_SETTINGS);
    }

    float table[MC_LEARNING_CELLS] = {};
    const mc_result learned = MA_intParseLearningTable(text.c_str(), table);
    FUZZ_CHECK(learned == MC_OK || learned == MC_E_BAD_SETTINGS);
    return 0;
}
