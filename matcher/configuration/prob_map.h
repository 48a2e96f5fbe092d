// Probability maps (score <-> false-accept probability in percent) and the learning table.
// Texts are parsed the same way whatever the process's locale.
#pragma once

#include "matcher/frame/result_codes.h"
#include "matcher/configuration/settings.h"

// "%f %f, " pairs up to 20, the map cleared first; 0x85BA0009 for a corrupt text.
mc_result PM_parseProbMap(const char* text, MC_ProbMap& map);
// 0 for a valid map, else the warning 0x4007054F; pair_count and valid optional.
mc_result PM_checkProbMap(const MC_ProbMap& map, int* pair_count, int* valid);
// Score to probability (percent); 0x85BA0009 on an invalid map.
mc_result PM_getProbability(double score, const MC_ProbMap& map, double* probability);
// Probability (percent) to score; 0x85BA0009 on an invalid map, 0x80070057 for q above 1.
mc_result PM_getScore(double probability, const MC_ProbMap& map, double* score);
// "missing" marks the table missing; otherwise four groups of four numbers, comma-separated.
mc_result MA_intParseLearningTable(const char* text, float (&table)[MC_LEARNING_CELLS]);
inline bool MA_isLearningTableMissing(const float (&table)[MC_LEARNING_CELLS])
{
    return table[MC_LEARNING_MISSING_CELL] == -1.0f;
}
