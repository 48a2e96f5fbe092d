// Enrolment: a registration template from three or four feature sets of one finger. The sets
// are matched pairwise, inconsistent ones dropped until the rest agree, the kept ones ranked,
// given learned values (and, for multi-view templates, per-minutia values from the learning
// table) and packed as one view or four.
#pragma once

#include <cstdint>

#include "matcher/codec/features.h"
#include "matcher/frame/context.h"
#include "matcher/frame/result_codes.h"
#include "matcher/pairing/pairing_workspace.h"

constexpr int MC_REG_MAX_SETS = 4;

// Pairwise match results: pair[i][j] for i < j is set j (probe) against set i (view).
struct MC_RegPairTable {
    MC_MatchResult pair[MC_REG_MAX_SETS][MC_REG_MAX_SETS];

    const MC_MatchResult& of(int a, int b) const { return a < b ? pair[a][b] : pair[b][a]; }
};

// The kept sets of the consistency loop, best ranked first (indices into the sets).
struct MC_RegSelection {
    int32_t consistent = 0;  // 1 when the kept sets agree well enough
    int32_t count = 0;
    int32_t kept[MC_REG_MAX_SETS] = {};
};

// Matches every pair of the sets (at most 4, else 0x80070057) after the registration device
// bookkeeping.
mc_result MC_intMatchRegFeatures(MC_Context& context, int32_t setCount, const PF_FeatureRecord* const* sets,
                                 MC_RegPairTable* table);

// The registration thresholds T1 and T2: MC_4 and MC_5, or, where they are -99.99, the MC_P1
// scores of 0.001 and 0.1 percent. A derived threshold below 11 is an internal error.
mc_result MC_getRegThreshold(const MC_Context& context, double* t1, double* t2);

// The consistency loop over the pairwise table: rank, test the thresholds, drop the last-ranked
// set while MC_26 allows it and more than two remain.
mc_result MC_intSelectConsistentSets(const MC_Context& context, const MC_RegPairTable& table, int32_t setCount,
                                     MC_RegSelection* selection);

// Learned value of each kept set (by set index): the mean over the other kept sets of the pair's
// paired minutiae divided by this set's own minutiae in the overlap.
void MC_intRegLearnedValues(const MC_RegPairTable& table, const MC_RegSelection& selection, float* learned);

// Copies the kept sets and their learned values in ranking order.
void HVMC_intOrderRegViews(const PF_FeatureRecord* sets, const float* learned, const MC_RegSelection& selection,
                           PF_FeatureRecord* views, float* viewLearned);

// Per-minutia values of views[index] from the learning table: the view is compared with every
// other view; a minutia that found a partner in d of them and lies in the overlap of c of them
// gets MC_PP5[d][max(c, d)]. Writes the values, record flags 31 and 28 and block 6 = 5 into out.
mc_result PF_intBuildLearningData(MC_Context& context, const PF_FeatureRecord* views, int32_t viewCount,
                                  int32_t index, PF_FeatureRecord* out);

// Turns a kept set into a registration view: set value = learned value, block 9 = the caller's
// flags, purpose 1, view kind 6 (not stored), learned flag = flag bit 0.
void MC_intMakeRegView(PF_FeatureRecord& view, float learned, uint32_t flags);

// The enrolment core. firstSetLength bounds the reading of the first set; the interface gives no
// length for the others, so each is read within its own item length.
mc_result HVMC_intGenerateRegFeatures(int32_t handle, uint32_t flags, int32_t setCount, int32_t firstSetLength,
                                      const uint8_t* const* sets, int32_t capacity, uint8_t* templateBytes,
                                      uint8_t* authenticator, int32_t* created);
