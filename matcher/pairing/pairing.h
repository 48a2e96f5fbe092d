// Minutiae pairing and alignment of a probe against one view: local structures, votes,
// seeds, the seed search with least-squares refinement, and the chance-correspondence
// scores. Pure arithmetic over the workspace; no system calls.
#pragma once

#include <cstdint>

#include "matcher/pairing/lookup_tables.h"
#include "matcher/frame/result_codes.h"
#include "matcher/pairing/pairing_workspace.h"

// Local structures of `set` into `out`; with `centreFilter` only minutiae whose type has
// bit 0x40 are centres. 0x80070057 for more than 76 minutiae.
int32_t MA_intBuildLocalStructures(MC_MatchWorkspace* ws, const MA_MatchSettings& s, const MA_SetData& set,
                                   int centreFilter, int32_t* outCount, MA_LocalStructure* out);

// Fills ws->votes from the probe and view structures.
int32_t MA_intPairLocalStructures(MC_MatchWorkspace* ws, const MA_MatchSettings& s,
                                  const MC_LookupTables& tables);

// One seed per view minutia (with the filter, per centre), best vote first.
int32_t MC_intBuildSeedList(const MA_MatchSettings& s, int32_t probeCount, int centreFilter,
                            const MA_SetData& view, const double (*votes)[matcher::kMaxMinutiae],
                            MC_Seed* seeds, int32_t* seedCount);

// Chance-correspondence score (stage 1) of `pairs` paired minutiae among `viewCount` and
// `probeCount` in an overlap of `area`, with learned value `learned`.
int32_t AL_scoreCorrespondences(float distanceTolerance, float angleToleranceDeg, int32_t pairs,
                                int32_t viewCount, int32_t probeCount, int32_t area, float learned,
                                float* score);

// The same score for many pair counts, overlap counts and areas under one set of tolerances and
// one learned value: what does not change between them is computed once. With `kept`, the terms
// (1 - g)^V are kept there for later scorers of the same learned value.
class AL_ChanceScorer {
public:
    AL_ChanceScorer(float distanceTolerance, float angleToleranceDeg, float learned, MA_NoPairTerms* kept = nullptr);
    AL_ChanceScorer(const AL_ChanceScorer&) = delete;  // it may point into itself
    AL_ChanceScorer& operator=(const AL_ChanceScorer&) = delete;
    int32_t score(int32_t pairs, int32_t viewCount, int32_t probeCount, int32_t area, float* score);

private:
    bool validLearned_;
    long double g_;              // the learned value, at most 0.9
    long double cellNumerator_;  // pi tol^2 (angle / 180): the cell chance times the area
    MA_NoPairTerms own_;
    MA_NoPairTerms* terms_;
};

// Per-minutia score (stage 2) over the view overlap list and its pairs.
int32_t AL_scorePerMinutia(float distanceTolerance, float angleToleranceDeg, const MA_SetData& view,
                           const MA_OverlapList& viewList, const MA_OverlapList& probeList,
                           const MA_PairList& pairs, int32_t area, float* score);

// Greedy pairing of the two overlap lists, the seed pair (list positions, -1 none) first.
// viewCost (optional) receives, pair by pair, the view-side cost: the squared distance plus the
// integer part of 1182 sin^2 of the angle difference.
int32_t AL_pairMinutiae(const MA_OverlapList& probeList, const MA_OverlapList& viewList,
                        int32_t probeSeedPos, int32_t viewSeedPos, float distanceTolerance,
                        float angleToleranceDeg, MA_PairList* pairs, int32_t* viewCost = nullptr);
// The view-side cost of every pair of a pair list, pair by pair.
void AL_pairCosts(const MA_OverlapList& probeList, const MA_OverlapList& viewList, const MA_PairList& pairs,
                  int32_t* viewCost);

// Least squares (no translation) from source points to target points; *found = 0 when the
// system is singular.
int32_t AL_estimateTransform(int32_t n, const int32_t* sx, const int32_t* sy, const int32_t* tx,
                             const int32_t* ty, MA_Matrix* m, int* found);

// True when the matrix's singular values lie in [1 - t, 1 + t].
bool AL_checkTransform(const MA_Matrix& m, float tolerance);

void AL_transformMinutiae(const MA_Matrix& m, int32_t n, const int32_t* x, const int32_t* y,
                          int32_t* outX, int32_t* outY);

// 64 for every occupied view cell whose centre, carried as a minutia there would be (turned by
// `rotation` about the view seed, mapped by `matrix`, both rounded half up, moved onto the probe
// seed), falls inside the grid (0 <= x < 400, 0 <= y < 250) on an occupied probe cell.
int32_t AL_overlapArea(const MA_SetData& view, const MA_SetData& probe, int32_t viewSeed, int32_t probeSeed,
                       double rotation, const MA_Matrix& matrix);

// An upper bound of AL_overlapArea under the identity matrix, for far less work: 64 for every
// occupied view cell that may land within the probe's occupied rows and columns.
int32_t AL_overlapAreaBound(const MA_SetData& view, const MA_SetData& probe, int32_t viewSeed, int32_t probeSeed,
                            double rotation);

// Turns the view about its seed by `rotation` into ws->rotated*, relative to the seed.
void AL_rotateMinutiae(MC_MatchWorkspace* ws, int32_t viewSeed, double rotation);

// A seed's trial alignment: the pre-check, the pairing with the least-squares refinement, and the
// quick score over the pairs counted (under half tolerances with MC_9).
struct MC_SeedAlignment {
    bool aligned;       // false when the pre-check refused the seed
    float quickScore;
    MA_Matrix matrix;   // the refined matrix, or the identity
    int32_t area;       // overlap area of the seed alignment
    int32_t pairs;      // pairs the quick score counts
    int32_t viewOverlap, probeOverlap;
};
int32_t MC_intAlignFromSeed(MC_MatchWorkspace* ws, const MA_MatchSettings& s, const MC_Seed& seed, float learned,
                            int32_t stage, MC_SeedAlignment* alignment);

// Full scoring of the alignment given by a seed pair and a matrix (the identity for the
// plain seed alignment). Stage 1 or 2.
int32_t MC_intScoreAlignment(MC_MatchWorkspace* ws, const MA_MatchSettings& s, int32_t viewSeed,
                             int32_t probeSeed, const MA_Matrix& matrix, float learned, int32_t stage,
                             MC_MatchResult* result, MC_AlignmentRecord* alignment);

// The search over ws->seeds; `alignment` (optional) receives the best alignment.
int32_t MC_intSearchBestAlignment(MC_MatchWorkspace* ws, MC_AlignmentRecord* alignment,
                                  MC_MatchResult* result, const MA_MatchSettings& s, float learned,
                                  int32_t stage, float stopThreshold);

// A match result with nothing found.
void MC_intClearMatchResult(MC_MatchResult* result);
// An alignment record with nothing found: no seeds, the identity, no pairs.
void MC_intClearAlignmentRecord(MC_AlignmentRecord* alignment);

// Which view minutiae lie in the overlap of an alignment, as its full scoring (stage 1)
// determines it: inOverlap[j] becomes 1 or 0 for every view minutia j of ws->view.
int32_t MC_intViewOverlapMembers(MC_MatchWorkspace* ws, const MA_MatchSettings& s,
                                 const MC_AlignmentRecord& alignment, float learned, uint8_t* inOverlap);
