// The matcher's tuning: 26 scalar settings and four maps, their built-in defaults and the
// process-wide setting tables. Pure data and arithmetic (no system calls).
#pragma once

#include <cstddef>
#include <cstdint>

#include "matcher/frame/result_codes.h"

// Scalar block: 28 words in block order; 26 carry a setting (two reserved after MC_5).
struct MC_ScalarBlock {
    float MC_4;       // first enrolment threshold; -99.99: derive from MC_P1
    float MC_5;       // second enrolment threshold; -99.99: derive
    uint32_t reserved[2];
    float MC_8;       // learning only above this view score
    int32_t MC_9;     // nonzero: final pairs under half tolerances; no per-minutia stage
    int32_t MC_10;    // vote method: 0 neighbour weights, otherwise chance scores
    float MC_11;      // learning rate
    int32_t MC_12;    // nonzero: iterative least-squares refinement
    float MC_20;      // learned value of a view that has none
    float MC_21;      // a seed vote must be above this
    float MC_22;      // largest seed rotation, degrees
    float MC_23;      // smallest overlap area
    float MC_24;      // smallest overlap fraction of each set's area
    float MC_13;      // transform tolerance
    float MC_14;      // carried, not read
    float MC_15;      // carried, not read
    float MC_16;      // local-structure radius
    float MC_17;      // carried, not read
    float MC_18;      // pairing distance tolerance
    float MC_19;      // pairing angle tolerance, degrees
    int32_t MC_26;    // choice of consistent enrolment sets
    float MC_29;      // undecided bound of the early decision; 100: no early decision
    float MC_30;      // level a context takes when the caller has set none
    int32_t MC_31;    // largest divisor of the level in identification
    int32_t MC_32;    // must be 1 for the second-stage score
    int32_t MC_33;    // 1: always stage mode 1; 0: per view; others corrupt
    int32_t MC_34;    // 1: first view only; 2: no early decision
};
static_assert(sizeof(MC_ScalarBlock) == 28 * 4, "scalar block is 28 words");

constexpr int MC_MAP_PAIRS = 20;

struct MC_ProbPair {
    float score;
    float probability;  // false-accept probability in percent
};

// Up to 20 pairs; ends at the first pair whose probability is 0.
struct MC_ProbMap {
    MC_ProbPair pair[MC_MAP_PAIRS];
};
static_assert(sizeof(MC_ProbMap) == 160, "probability map is 160 bytes");

constexpr int MC_LEARNING_CELLS = 16;
constexpr int MC_LEARNING_MISSING_CELL = 12;  // -1 here marks the table as missing

struct MC_MapBlock {
    MC_ProbMap MC_P1;         // one view, stage mode 1
    MC_ProbMap MC_P4;         // four views, stage mode 1
    MC_ProbMap unused_slot;   // selected by no routine; its first pair is cleared at every application
    MC_ProbMap MC_P4S;        // four views, stage mode 3
    float MC_PP5[MC_LEARNING_CELLS];  // learning table, 4 x 4, row-major
};
static_assert(sizeof(MC_MapBlock) == 4 * 160 + 64, "map block layout");

// --- setting tables (process-wide; HVMC_init takes working copies) ---
enum class MC_SettingType : uint8_t { real, integer };

struct MC_ScalarSettingInfo {
    MC_SettingType type;
    char name[7];        // at most 6 characters
    uint16_t offset;     // byte offset in MC_ScalarBlock
};

enum class MC_MapReader : uint8_t { probability_map, learning_table };

struct MC_MapSettingInfo {
    char name[8];        // at most 7 characters
    uint16_t offset;     // byte offset in MC_MapBlock
    uint16_t size;
    MC_MapReader reader; // HVMC_intReadProbMapSetting or HVMC_intReadLearningTableSetting
};

constexpr int MC_SCALAR_SETTING_COUNT = 26;
constexpr int MC_MAP_SETTING_COUNT = 4;

extern const MC_ScalarSettingInfo MC_builtinScalarSettings[MC_SCALAR_SETTING_COUNT];
extern const MC_MapSettingInfo MC_builtinMapSettings[MC_MAP_SETTING_COUNT];

// Defaults of the tables above.
void MC_defaultScalars(MC_ScalarBlock& block);
void MC_defaultMaps(MC_MapBlock& block);

// The values a setting read from the registry may take; anything else is a corrupt record
// (0x85BA0009). Every real value must be finite; the bounds keep the matcher's arithmetic sound
// (no division by zero, no logarithm of 0, no overflow of the chance terms or of 32-bit areas).
struct MC_SettingRange {
    float low, high;
    bool low_open;   // low itself is refused
    bool high_open;  // high itself is refused
};
// The range of a setting; null for the integer switches, which take any value (those that
// allow only some values are checked where they are used).
const MC_SettingRange* MC_settingRange(const MC_ScalarSettingInfo& info);
bool MC_isSoundSettingValue(const MC_ScalarSettingInfo& info, uint32_t raw_value);
// A learning table read from the registry: every cell in [0, 1] (cell 12 may be the missing
// marker -1).
bool MC_isSoundLearningTable(const float (&table)[MC_LEARNING_CELLS]);

// Map accessors by the place a table entry names.
inline MC_ProbMap* MC_probMapAt(MC_MapBlock& block, uint16_t offset)
{
    return reinterpret_cast<MC_ProbMap*>(reinterpret_cast<uint8_t*>(&block) + offset);
}
