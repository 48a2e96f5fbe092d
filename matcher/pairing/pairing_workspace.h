// Working memory of a verification and of its probe/view comparisons. It lives inside the
// matching context, so a comparison allocates nothing; one context serves one thread at a time.
#pragma once

#include <cstdint>

#include "matcher/codec/features.h"

namespace matcher {

constexpr int kMaxMinutiae = PF_MAX_MINUTIAE;
constexpr int kMaxOverlap = 127;       // overlap lists are capped at this many per side
constexpr int kGridRows = PF_MAP_ROWS;
constexpr int kGridColumns = PF_MAP_COLUMNS;
constexpr int kOccupancyBytes = PF_MAP_BYTES;
constexpr float kNoScore = -101.99f;   // score of a result before anything is found
constexpr double kPi = 3.14159265358979323846;
constexpr long double kPiL = 3.14159265358979323846264338327950288L;

} // namespace matcher

// One neighbour of a local structure, in the frame of the structure's centre.
struct MA_Neighbour {
    int32_t u;       // along the centre's direction
    int32_t v;       // across it
    int32_t a;       // neighbour angle minus centre angle, hundredths of a radian, not wrapped
    int32_t index;   // neighbour's index in its set
};

struct MA_LocalStructure {
    int32_t count;     // neighbours
    int32_t centre;    // centre's index in its set
    int32_t reserved;
    MA_Neighbour neighbours[matcher::kMaxMinutiae];
};

// The neighbours of all probe structures in buckets of 8 x 8 along (u, v) around 0 (the outer
// buckets also hold everything beyond), so that the vote step finds the few within 10 of a view
// neighbour without going through every probe structure.
struct MA_NeighbourBuckets {
    static constexpr int kSide = 16;   // buckets along u and along v
    static constexpr int kWidth = 8;   // units of u or v a bucket spans
    int32_t start[kSide * kSide + 1];
    int32_t u[matcher::kMaxMinutiae * matcher::kMaxMinutiae];
    int32_t v[matcher::kMaxMinutiae * matcher::kMaxMinutiae];
    int32_t a[matcher::kMaxMinutiae * matcher::kMaxMinutiae];
    uint8_t structure[matcher::kMaxMinutiae * matcher::kMaxMinutiae];  // in probeStructures
    uint8_t position[matcher::kMaxMinutiae * matcher::kMaxMinutiae];   // neighbour in it
};

// Vote step scratch for one view structure against all probe structures [r]: the best
// neighbour of r for the current view neighbour, and what each neighbour of r keeps (all 0
// again once the view structure's votes are added, and 0 in a new context).
struct MA_VoteScratch {
    int32_t stamp[matcher::kMaxMinutiae];   // the view neighbour that best/bestPosition are for
    double best[matcher::kMaxMinutiae];
    int32_t bestPosition[matcher::kMaxMinutiae];
    uint8_t candidates[matcher::kMaxMinutiae];  // structures met by the current view neighbour
    double kept[matcher::kMaxMinutiae][matcher::kMaxMinutiae];
    int32_t keptView[matcher::kMaxMinutiae][matcher::kMaxMinutiae];
    uint8_t keptPositions[matcher::kMaxMinutiae][matcher::kMaxMinutiae];  // where kept > 0
    uint8_t keptCount[matcher::kMaxMinutiae];
    uint64_t voted[2];   // bit r: structure r kept a weight
};

struct MC_Seed {
    int32_t probe;  // -1: no probe minutia voted for this view minutia
    int32_t view;
    float vote;
};

// 2x2 matrix: (x, y) -> (x a + y c, x b + y d).
struct MA_Matrix {
    float a, b, c, d;
};

struct MC_MatchResult {
    float score;            // kNoScore before anything is found
    int32_t noAlignment;    // 1 when no seed gave an alignment
    int32_t viewSeed;       // -1 none
    int32_t probeSeed;      // -1 none
    int32_t overlapArea;
    float rotation;         // probe seed angle minus view seed angle, (-pi, pi]
    int32_t viewOverlap;    // view minutiae in the overlap
    int32_t probeOverlap;   // probe minutiae in the overlap
    int32_t pairs;          // -1 none
    float matchFraction;    // pairs / view minutiae in the overlap
    int32_t reserved[4];
    int32_t stage;          // 1 chance, 2 per-minutia, 3 second stage
};

// The best alignment of a comparison: enough to score it again without a new search.
struct MC_AlignmentRecord {
    int32_t viewSeed, probeSeed;           // indices, -1 none
    int32_t viewSeedX, viewSeedY;
    int32_t probeSeedX, probeSeedY;
    float rotation;
    MA_Matrix matrix;                      // applied after the seed rotation, relative to the seeds
    int32_t pairCount, viewOverlap, probeOverlap;
    int32_t pairs[matcher::kMaxMinutiae];  // per view minutia: its probe partner, or -1
    int32_t viewCost[matcher::kMaxMinutiae];  // per view minutia: the view-side cost of its pair, or -1
};

// The tolerances and switches a comparison reads, taken from the context's active settings.
struct MA_MatchSettings {
    int32_t tightFinalPairs;     // MC_9
    int32_t voteMethod;          // MC_10
    int32_t iterativeRefine;     // MC_12
    float transformTolerance;    // MC_13
    float structureRadius;       // MC_16
    float distanceTolerance;     // MC_18
    float angleToleranceDeg;     // MC_19
    float minSeedVote;           // MC_21
    float maxSeedRotationDeg;    // MC_22
    float minOverlapArea;        // MC_23
    float minOverlapFraction;    // MC_24
};

// A minutiae set prepared for matching: coordinates, angles with their cosine and sine,
// and the occupancy map with its cell count.
struct MA_SetData {
    int32_t count;
    int32_t x[matcher::kMaxMinutiae];
    int32_t y[matcher::kMaxMinutiae];
    float angle[matcher::kMaxMinutiae];
    double cosAngle[matcher::kMaxMinutiae];
    double sinAngle[matcher::kMaxMinutiae];
    uint8_t type[matcher::kMaxMinutiae];
    float value[matcher::kMaxMinutiae];   // per-minutia value
    uint8_t occupancy[matcher::kOccupancyBytes];
    uint32_t rowMask[matcher::kGridRows];  // the map again: bit c of row r is cell (r, c)
    // The row masks of rows r .. r + 2^k - 1 combined with and (rowsAnd[k][r]) and with or
    // (rowsOr[k][r]), so that a box of rows is tested in two lookups.
    static constexpr int kRowLevels = 6;  // 2^5 = 32 <= 50 rows < 64
    uint32_t rowsAnd[kRowLevels][matcher::kGridRows];
    uint32_t rowsOr[kRowLevels][matcher::kGridRows];
    int32_t occupiedCells;
    // The first and last occupied row and column (-1 for an empty map).
    int32_t occupiedRowFirst, occupiedRowLast, occupiedColumnFirst, occupiedColumnLast;
    // The occupied cells as runs of columns within a row, row by row.
    int32_t runCount;
    int16_t runRow[matcher::kGridRows * matcher::kGridColumns / 2];
    int16_t runFirst[matcher::kGridRows * matcher::kGridColumns / 2];
    int16_t runLast[matcher::kGridRows * matcher::kGridColumns / 2];
    uint32_t recordFlags;
};

// Minutiae of one side of an alignment that lie in the overlap, in set order, with
// positions in the probe's frame relative to the probe seed.
struct MA_OverlapList {
    int32_t count;
    int32_t index[matcher::kMaxOverlap];
    int32_t x[matcher::kMaxOverlap];
    int32_t y[matcher::kMaxOverlap];
    double cosAngle[matcher::kMaxOverlap];
    double sinAngle[matcher::kMaxOverlap];
};

struct MA_PairList {
    int32_t count;
    int32_t probe[matcher::kMaxMinutiae];  // positions in the probe overlap list
    int32_t view[matcher::kMaxMinutiae];   // positions in the view overlap list
};

// Where probe minutiae lie, for pairing view minutiae turned onto the probe: bit y / 4 of
// cells[x / 4] is set when some probe minutia may lie within the distance tolerance of the
// position (x, y) of the grid (it lies within the reach of that cell of 4 x 4 positions), and
// the probe minutiae near the grid are listed by x / 8 (from x = -32), so that a seed's trial
// pairs its minutiae without a pass over every pair. Made once per search, for distance
// tolerances up to kMostReach.
struct MA_ProbeProximity {
    static constexpr int kCell = 4;
    static constexpr int kRows = 400 / kCell;  // x of the grid; 64 cells of y (256) in a word
    static constexpr int kMostReach = 24;
    static constexpr int kBucketOrigin = 32;
    static constexpr int kBuckets = (400 + 2 * kBucketOrigin) / 8;
    uint64_t cells[kRows];
    int32_t reach;                          // the largest whole |dx| or |dy| within the tolerance
    int32_t start[kBuckets + 1];            // bucket b: listed[start[b] .. start[b + 1] - 1]
    uint8_t listed[matcher::kMaxMinutiae];  // probe indices, in index order within a bucket
};

// A seed's trial as its counts give it, before any overlap list is made: which minutiae of
// either side lie in the overlap, and the greedy pairs beside the seed pair (set indices,
// in probe order).
struct MA_SeedCounts {
    uint8_t viewIn[matcher::kMaxMinutiae];
    uint8_t probeIn[matcher::kMaxMinutiae];
    int32_t viewOverlap, probeOverlap;
    int32_t pairCount;                       // the seed pair included
    uint8_t pairProbe[matcher::kMaxMinutiae];
    uint8_t pairView[matcher::kMaxMinutiae];
};

// The chance score's terms (1 - g)^V by V for one learned value g, each once asked for.
struct MA_NoPairTerms {
    static constexpr int kCounts = matcher::kMaxOverlap + 1;
    long double g;
    bool valid;   // g is set
    long double value[kCounts];
    bool known[kCounts];
};

struct MC_MatchWorkspace {
    MA_SetData probe;
    MA_SetData view;

    uint64_t withinRadius[matcher::kMaxMinutiae][2];  // bit j of row i: j lies within the structure radius of i
    int32_t probeStructureCount;
    int32_t viewStructureCount;
    MA_LocalStructure probeStructures[matcher::kMaxMinutiae];
    MA_LocalStructure viewStructures[matcher::kMaxMinutiae];
    MA_NeighbourBuckets probeBuckets;  // of probeStructures, for the votes
    MA_VoteScratch voteScratch;
    double votes[matcher::kMaxMinutiae][matcher::kMaxMinutiae];  // [probe][view]
    // Rows and columns of the vote table that the last votes may have written; the rest is 0.
    int32_t voteRows, voteColumns;
    int32_t seedCount;
    MC_Seed seeds[matcher::kMaxMinutiae];

    // Alignment scratch: view minutiae turned about the view seed (relative to it), the
    // same after the matrix, and the overlap lists and pairs of the current and best try.
    int32_t rotatedX[matcher::kMaxMinutiae];
    int32_t rotatedY[matcher::kMaxMinutiae];
    double rotatedCos[matcher::kMaxMinutiae];
    double rotatedSin[matcher::kMaxMinutiae];
    int32_t mappedX[matcher::kMaxMinutiae];
    int32_t mappedY[matcher::kMaxMinutiae];
    MA_OverlapList viewList[2];
    MA_OverlapList probeList[2];
    MA_PairList pairList[2];
    MA_PairList finalPairs;
    MA_NoPairTerms noPairTerms;  // of the quick scores, kept from one search to the next
    MA_ProbeProximity proximity;
    MA_SeedCounts seedCounts;
    uint16_t seedCandidates[matcher::kMaxMinutiae * matcher::kMaxMinutiae];

    MC_AlignmentRecord bestAlignment;

    // Verification: the template's views with their learned values and learn flags, the
    // result of the view under comparison, and the first view's payload for the authenticator.
    PF_FeatureRecord views[PF_MAX_VIEWS];
    float learned[PF_MAX_VIEWS];
    int32_t learnFlags[PF_MAX_VIEWS];
    MC_MatchResult viewResult;
    MC_AlignmentRecord viewAlignment;
    PF_PayloadRecord payload;
};
