// Identification: one feature set against many candidate templates, each verified with the
// verification core under the security level divided by the population; the candidates are
// ranked by probability.
#pragma once

#include <cstdint>

#include "matcher/frame/result_codes.h"
#include "matcher/identification/candidate_list.h"

// The identification core. records receives the first min(hitsWanted, records kept) candidates
// best first; *hitsFound the number of verified candidates (0 after an error).
mc_result HVMC_intIdentifyFeatures(int32_t handle, int32_t allWanted, int32_t population, int32_t candidateCount,
                                   const int32_t* templateLengths, const uint8_t* const* templates,
                                   int32_t featuresLength, const uint8_t* features, int32_t hitsWanted,
                                   int32_t* hitsFound, MC_CandidateRecord* records);
