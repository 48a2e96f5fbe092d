#include "matcher/configuration/settings.h"

#include <cstring>

#define SCALAR(type, name) {MC_SettingType::type, #name, offsetof(MC_ScalarBlock, name)}

const MC_ScalarSettingInfo MC_builtinScalarSettings[MC_SCALAR_SETTING_COUNT] = {
    SCALAR(real, MC_4),     SCALAR(real, MC_5),     SCALAR(real, MC_8),     SCALAR(integer, MC_9),
    SCALAR(integer, MC_10), SCALAR(real, MC_11),    SCALAR(integer, MC_12), SCALAR(real, MC_20),
    SCALAR(real, MC_21),    SCALAR(real, MC_22),    SCALAR(real, MC_23),    SCALAR(real, MC_24),
    SCALAR(real, MC_13),    SCALAR(real, MC_14),    SCALAR(real, MC_15),    SCALAR(real, MC_16),
    SCALAR(real, MC_17),    SCALAR(real, MC_18),    SCALAR(real, MC_19),    SCALAR(integer, MC_26),
    SCALAR(real, MC_29),    SCALAR(real, MC_30),    SCALAR(integer, MC_31), SCALAR(integer, MC_32),
    SCALAR(integer, MC_33), SCALAR(integer, MC_34),
};
#undef SCALAR

const MC_MapSettingInfo MC_builtinMapSettings[MC_MAP_SETTING_COUNT] = {
    {"MC_P1", offsetof(MC_MapBlock, MC_P1), sizeof(MC_ProbMap), MC_MapReader::probability_map},
    {"MC_P4", offsetof(MC_MapBlock, MC_P4), sizeof(MC_ProbMap), MC_MapReader::probability_map},
    {"MC_P4S", offsetof(MC_MapBlock, MC_P4S), sizeof(MC_ProbMap), MC_MapReader::probability_map},
    {"MC_PP5", offsetof(MC_MapBlock, MC_PP5), sizeof(float) * MC_LEARNING_CELLS,
     MC_MapReader::learning_table},
};

void MC_defaultScalars(MC_ScalarBlock& b)
{
    std::memset(&b, 0, sizeof b);
    b.MC_4 = -99.99f;
    b.MC_5 = -99.99f;
    b.MC_8 = 50.0f;
    b.MC_9 = 0;
    b.MC_10 = 0;
    b.MC_11 = 0.1f;
    b.MC_12 = 1;
    b.MC_20 = 0.7f;
    b.MC_21 = 0.0f;
    b.MC_22 = 360.0f;
    b.MC_23 = 0.0f;
    b.MC_24 = 0.35f;
    b.MC_13 = 0.1f;
    b.MC_14 = 100.0f;
    b.MC_15 = 128.0f;
    b.MC_16 = 60.0f;
    b.MC_17 = 24.0f;
    b.MC_18 = 6.0f;
    b.MC_19 = 10.0f;
    b.MC_26 = 1;
    b.MC_29 = 10.0f;
    b.MC_30 = 0.001f;
    b.MC_31 = 5;
    b.MC_32 = 0;
    b.MC_33 = 1;
    b.MC_34 = 0;
}

namespace {

const MC_ProbPair kP1[] = {{97, 0.000106f}, {77, 0.000423f}, {69, 0.001587f}, {63, 0.005396f},
                           {58, 0.011534f}, {48, 0.056927f}, {44, 0.115336f}, {36, 0.424522f},
                           {14, 10.4923f},  {-31, 99.07413f}};
const MC_ProbPair kP4[] = {{68, 0.000106f}, {56, 0.001164f}, {48, 0.005291f}, {45, 0.010793f},
                           {39, 0.05005f},  {36, 0.103485f}, {33, 0.207817f}, {25, 1.206902f},
                           {13, 9.573108f}, {-27, 99.14365f}};
const MC_ProbPair kP4S[] = {{73, 0.000029f}, {62, 0.000116f}, {58, 0.000202f}, {55, 0.000405f},
                            {52, 0.0011f},   {50, 0.00168f},  {48, 0.00289f},  {45, 0.01f},
                            {40, 0.125f},    {35, 0.962f},    {26, 9.61f},     {22, 19.9f}};
const float kPP5[MC_LEARNING_CELLS] = {0.306f, 0.227f, 0.183f, 0.175f, 0.0f, 0.63f, 0.479f, 0.353f,
                                       0.0f,   0.0f,   0.759f, 0.634f, 0.0f, 0.0f,  0.0f,   0.873f};

template <size_t N>
void fill(MC_ProbMap& map, const MC_ProbPair (&pairs)[N])
{
    std::memset(&map, 0, sizeof map);
    for (size_t i = 0; i < N; ++i)
        map.pair[i] = pairs[i];
}

}  // namespace

void MC_defaultMaps(MC_MapBlock& b)
{
    std::memset(&b, 0, sizeof b);
    fill(b.MC_P1, kP1);
    fill(b.MC_P4, kP4);
    fill(b.MC_P4S, kP4S);
    std::memcpy(b.MC_PP5, kPP5, sizeof kPP5);
}

namespace {

constexpr float kLargest = 3.4028235e38f;  // FLT_MAX: any finite value

struct range_entry {
    uint16_t offset;
    MC_SettingRange range;
};

#define RANGE(name, low, high, low_open, high_open) {offsetof(MC_ScalarBlock, name), {low, high, low_open, high_open}}
const range_entry kRanges[] = {
    // Score bounds: only compared with scores, which span far beyond the maps' scales.
    RANGE(MC_4, -kLargest, kLargest, false, false),
    RANGE(MC_5, -kLargest, kLargest, false, false),
    RANGE(MC_8, -kLargest, kLargest, false, false),
    // Learning rate and the default learned value: learned values stay in [0, 1], which the
    // chance score requires.
    RANGE(MC_11, 0.0f, 1.0f, false, false),
    RANGE(MC_20, 0.0f, 1.0f, false, false),
    // Seed votes are sums of weights; a floor below 0 would make every empty vote a seed.
    RANGE(MC_21, 0.0f, kLargest, false, false),
    // Rotations are at most 180 degrees; 360 (the default) leaves the test open.
    RANGE(MC_22, 0.0f, 360.0f, false, false),
    // Areas are at most the whole grid: 1,600 cells of 64.
    RANGE(MC_23, 0.0f, 102400.0f, false, false),
    RANGE(MC_24, 0.0f, 1.0f, false, false),
    // Singular values must stay within [1 - t, 1 + t] with 1 - t above 0.
    RANGE(MC_13, 0.0f, 1.0f, false, true),
    RANGE(MC_14, -kLargest, kLargest, false, false),
    RANGE(MC_15, -kLargest, kLargest, false, false),
    // The radius: pi r^2 of a vote's chance score must be at least 1 and every neighbour's
    // offset far inside 32 bits; the grid's diagonal is under 500.
    RANGE(MC_16, 1.0f, 1000.0f, false, false),
    RANGE(MC_17, -kLargest, kLargest, false, false),
    // Tolerances divide the chance cell: below half a unit (a degree's half) only coincident
    // minutiae pair and the chance terms would leave extended precision; squared distances of
    // pairs must fit in 32 bits; an angle tolerance above 180 degrees would wrap.
    RANGE(MC_18, 0.5f, 1000.0f, false, false),
    RANGE(MC_19, 0.5f, 180.0f, false, false),
    // A probability bound in percent (100 switches the early decision off).
    RANGE(MC_29, 0.0f, 100.0f, false, false),
    // The security level's own range.
    RANGE(MC_30, 0.0f, 1.0f, true, false),
};
#undef RANGE

// The divisor of the level in identification.
const MC_SettingRange kDivisorRange = {1.0f, 2147483647.0f, false, false};

bool in_range(double v, const MC_SettingRange& r)
{
    if (!(v == v))
        return false;
    if (r.low_open ? !(v > r.low) : !(v >= r.low))
        return false;
    return r.high_open ? v < r.high : v <= r.high;
}

}  // namespace

const MC_SettingRange* MC_settingRange(const MC_ScalarSettingInfo& info)
{
    if (info.offset == offsetof(MC_ScalarBlock, MC_31))
        return &kDivisorRange;
    for (const range_entry& e : kRanges)
        if (e.offset == info.offset)
            return &e.range;
    return nullptr;
}

bool MC_isSoundSettingValue(const MC_ScalarSettingInfo& info, uint32_t raw)
{
    const MC_SettingRange* range = MC_settingRange(info);
    if (info.type == MC_SettingType::integer) {
        int32_t i;
        std::memcpy(&i, &raw, sizeof i);
        return range == nullptr || in_range(i, *range);
    }
    float f;
    std::memcpy(&f, &raw, sizeof f);
    if (range == nullptr)
        return f == f && f - f == 0.0f;  // finite
    return in_range(f, *range);
}

bool MC_isSoundLearningTable(const float (&table)[MC_LEARNING_CELLS])
{
    for (int i = 0; i < MC_LEARNING_CELLS; ++i) {
        if (i == MC_LEARNING_MISSING_CELL && table[i] == -1.0f)
            continue;
        if (!(table[i] >= 0.0f && table[i] <= 1.0f))
            return false;
    }
    return true;
}
