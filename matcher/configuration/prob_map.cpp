#include "matcher/configuration/prob_map.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

const char* skip_blanks(const char* p)
{
    while (is_blank(*p))
        ++p;
    return p;
}

// Reads one number as "%f" does in the C locale (blanks skipped, optional sign, decimal digits
// with an optional point and exponent), whatever the process's locale.
bool read_number(const char*& p, float& value)
{
    const char* start = skip_blanks(p);
    const char* q = start;
    bool negative = false;
    if (*q == '+' || *q == '-') {
        negative = *q == '-';
        ++q;
    }
    if (!((*q >= '0' && *q <= '9') || (*q == '.' && q[1] >= '0' && q[1] <= '9')))
        return false;  // also refuses "inf" and "nan"
    const char* end = q + std::strlen(q);
    float parsed = 0.0f;
    const auto r = std::from_chars(q, end, parsed, std::chars_format::general);
    if (r.ec != std::errc())
        return false;
    value = negative ? -parsed : parsed;
    p = r.ptr;
    return true;
}

int pair_count(const MC_ProbMap& map)
{
    int n = 0;
    while (n < MC_MAP_PAIRS && map.pair[n].probability != 0.0f)
        ++n;
    return n;
}

bool is_valid(const MC_ProbMap& map, int n)
{
    if (n < 2 || !(map.pair[0].probability > 0.0f))  // a probability below 0 has no logarithm
        return false;
    for (int i = 1; i < n; ++i)
        if (!(map.pair[i].score < map.pair[i - 1].score) ||
            !(map.pair[i].probability > map.pair[i - 1].probability))
            return false;
    const float last = map.pair[n - 1].probability;
    return last > 1.0f && last <= 100.0f;
}

}  // namespace

mc_result PM_parseProbMap(const char* text, MC_ProbMap& map)
{
    std::memset(&map, 0, sizeof map);
    if (text == nullptr)
        return MC_E_BAD_SETTINGS;
    const char* p = text;
    for (int i = 0; i < MC_MAP_PAIRS; ++i) {
        if (i > 0 && *skip_blanks(p) == '\0')
            break;  // a trailing ", " ends the map as the text's end does
        const char* q = p;
        float score, probability;
        if (!read_number(q, score) || !read_number(q, probability))
            return MC_E_BAD_SETTINGS;
        map.pair[i] = MC_ProbPair{score, probability};
        const char* comma = std::strchr(p, ',');
        if (comma == nullptr)
            break;
        if (comma[1] != ' ')
            return MC_E_BAD_SETTINGS;
        p = comma + 1;
    }
    return MC_OK;
}

mc_result PM_checkProbMap(const MC_ProbMap& map, int* count, int* valid)
{
    const int n = pair_count(map);
    const bool ok = is_valid(map, n);
    if (count)
        *count = n;
    if (valid)
        *valid = ok ? 1 : 0;
    return ok ? MC_OK : MC_W_INTERNAL;
}

mc_result PM_getProbability(double score, const MC_ProbMap& map, double* probability)
{
    const int n = pair_count(map);
    if (!is_valid(map, n))
        return MC_E_BAD_SETTINGS;
    const MC_ProbPair* p = map.pair;
    long double result;
    if (score <= p[n - 1].score) {
        result = p[n - 1].probability;
    } else {
        int i = 1;
        while (i < n - 1 && p[i].score > score)
            ++i;
        const long double p0 = p[i - 1].probability, p1 = p[i].probability;
        const long double s0 = p[i - 1].score, s1 = p[i].score;
        result = p0 * std::exp(std::log(p1 / p0) * (score - s0) / (s1 - s0));
    }
    if (probability)
        *probability = static_cast<double>(result);
    return MC_OK;
}

mc_result PM_getScore(double q, const MC_ProbMap& map, double* score)
{
    const int n = pair_count(map);
    if (!is_valid(map, n))
        return MC_E_BAD_SETTINGS;
    if (!(q > 0.0) || q > 1.0)  // no logarithm at or below 0, nor of a NaN
        return MC_E_INVALIDARG;
    const MC_ProbPair* p = map.pair;
    int i = 1;
    while (i < n - 1 && p[i].probability < q)
        ++i;
    const long double p0 = p[i - 1].probability, p1 = p[i].probability;
    const long double s0 = p[i - 1].score, s1 = p[i].score;
    const long double s = s0 + std::log(q / p0) * (s1 - s0) / std::log(p1 / p0);
    if (score)
        *score = static_cast<double>(s);
    return MC_OK;
}

mc_result MA_intParseLearningTable(const char* text, float (&table)[MC_LEARNING_CELLS])
{
    if (text == nullptr)
        return MC_E_BAD_SETTINGS;
    if (std::strcmp(text, "missing") == 0) {
        table[MC_LEARNING_MISSING_CELL] = -1.0f;
        return MC_OK;
    }
    float values[MC_LEARNING_CELLS];
    const char* p = text;
    for (int group = 0; group < 4; ++group) {
        if (group > 0) {
            const char* comma = std::strchr(p, ',');
            if (comma == nullptr)
                return MC_E_BAD_SETTINGS;
            p = comma + 1;
        }
        for (int k = 0; k < 4; ++k)
            if (!read_number(p, values[group * 4 + k]))
                return MC_E_BAD_SETTINGS;
    }
    std::memcpy(table, values, sizeof values);
    return MC_OK;
}
