// A seed's first pairing counted: see pairing_trial.h.
//
// The greedy pairing takes, for each probe minutia of the overlap in order, the first free view
// minutia of the overlap in order within the tolerances. Under a seed alignment few view
// minutiae come near any probe minutia at all; the proximity map finds those few in one bit test
// each, the probe minutiae near them are checked against the tolerances as the pairing checks
// them, and the greedy choice runs over these candidate pairs alone, which gives the same pairs.
#include "matcher/pairing/pairing_trial.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "matcher/pairing/pairing_math.h"

namespace {

using Proximity = MA_ProbeProximity;

inline int bucket_of(int32_t x)
{
    return (x + Proximity::kBucketOrigin) >> 3;
}

inline bool near_probe(const Proximity& p, int32_t x, int32_t y)
{
    return ((p.cells[x / Proximity::kCell] >> (y / Proximity::kCell)) & 1u) != 0;
}

// Whether a probe minutia other than the seed, carried into the view's frame, lies on an
// occupied view cell (as the overlap lists take it).
inline bool in_view_overlap(const MA_Frame& f, const uint32_t* viewRowMask, int32_t x, int32_t y)
{
    if (!f.invertible)
        return false;
    const int32_t rx = x - f.px;
    const int32_t ry = y - f.py;
    const int32_t vx = matcher::round_half_up(f.i11 * rx + f.i12 * ry) + f.vx;
    const int32_t vy = matcher::round_half_up(f.i21 * rx + f.i22 * ry) + f.vy;
    return matcher::overlap_cell_marked(viewRowMask, vx, vy);
}

}  // namespace

bool MA_intMakeProbeProximity(MC_MatchWorkspace* ws, float distanceTolerance)
{
    const double tol = distanceTolerance;
    if (!(tol <= Proximity::kMostReach))
        return false;
    Proximity& p = ws->proximity;
    const MA_SetData& probe = ws->probe;
    // The pairing's test takes |dx| <= tol and |dy| <= tol, for whole dx and dy.
    p.reach = tol >= 0.0 ? static_cast<int32_t>(tol) : -1;
    std::memset(p.cells, 0, sizeof p.cells);
    int32_t counts[Proximity::kBuckets + 1] = {};
    // Probe minutiae farther from the grid than the reach pair with no view minutia of the
    // overlap, which lies inside the grid.
    auto within_reach = [&](int i) {
        return probe.x[i] >= -p.reach && probe.x[i] < 400 + p.reach && probe.y[i] >= -p.reach &&
               probe.y[i] < 256 + p.reach;
    };
    for (int i = 0; i < probe.count; ++i) {
        if (!within_reach(i))
            continue;
        ++counts[bucket_of(probe.x[i]) + 1];
        const int x0 = std::max(probe.x[i] - p.reach, 0), x1 = std::min(probe.x[i] + p.reach, 399);
        const int y0 = std::max(probe.y[i] - p.reach, 0), y1 = std::min(probe.y[i] + p.reach, 255);
        if (x0 > x1 || y0 > y1)
            continue;
        const int c0 = y0 / Proximity::kCell, c1 = y1 / Proximity::kCell;
        const uint64_t columns = (c1 == 63 ? ~0ull : (1ull << (c1 + 1)) - 1ull) & ~((1ull << c0) - 1ull);
        for (int row = x0 / Proximity::kCell; row <= x1 / Proximity::kCell; ++row)
            p.cells[row] |= columns;
    }
    for (int b = 0; b < Proximity::kBuckets; ++b)
        counts[b + 1] += counts[b];
    std::memcpy(p.start, counts, sizeof p.start);
    for (int i = 0; i < probe.count; ++i)
        if (within_reach(i))
            p.listed[counts[bucket_of(probe.x[i])]++] = static_cast<uint8_t>(i);
    return true;
}

void MA_intCountSeedTrial(MC_MatchWorkspace* ws, const MA_Frame& f, int32_t viewSeed, int32_t probeSeed, double c,
                          double s, float distanceTolerance, double cosTolerance)
{
    const MA_SetData& view = ws->view;
    const MA_SetData& probe = ws->probe;
    const Proximity& proximity = ws->proximity;
    MA_SeedCounts& counts = ws->seedCounts;

    // The view turned about its seed (as AL_rotateMinutiae turns it) and its overlap members;
    // those near a probe minutia are the only ones that can pair. (Values the loops read go
    // into locals: the stores into the workspace could otherwise alias them.)
    uint8_t nearView[matcher::kMaxMinutiae];
    int nearCount = 0;
    int32_t viewOverlap = 0;
    const int32_t ox = view.x[viewSeed];
    const int32_t oy = view.y[viewSeed];
    const int32_t px = f.px, py = f.py;
    const int viewCount = view.count;
    for (int j = 0; j < viewCount; ++j) {
        const double rx = view.x[j] - ox;
        const double ry = view.y[j] - oy;
        const int32_t tx = matcher::round_half_up(rx * c - ry * s);
        const int32_t ty = matcher::round_half_up(rx * s + ry * c);
        ws->rotatedX[j] = tx;
        ws->rotatedY[j] = ty;
        const int32_t x = tx + px, y = ty + py;
        const bool in = matcher::overlap_cell_marked(probe.rowMask, x, y) || j == viewSeed;
        counts.viewIn[j] = in;
        viewOverlap += in;
        if (in && j != viewSeed && near_probe(proximity, x, y))
            nearView[nearCount++] = static_cast<uint8_t>(j);
    }

    counts.viewOverlap = viewOverlap;
    counts.probeOverlap = -1;  // not counted yet

    // Candidate pairs (probe << 8 | view) within the tolerances, tested as AL_pairMinutiae tests.
    const double tol = distanceTolerance;
    const double tol2 = tol * tol;
    uint16_t* candidates = ws->seedCandidates;
    int candidateCount = 0;
    for (int n = 0; n < nearCount; ++n) {
        const int j = nearView[n];
        const double nx = ws->rotatedX[j] + px;
        const double ny = ws->rotatedY[j] + py;
        const double turnedCos = view.cosAngle[j] * c - view.sinAngle[j] * s;
        const double turnedSin = view.sinAngle[j] * c + view.cosAngle[j] * s;
        const int b0 = bucket_of(ws->rotatedX[j] + px - proximity.reach);
        const int b1 = bucket_of(ws->rotatedX[j] + px + proximity.reach);
        for (int k = proximity.start[b0]; k < proximity.start[b1 + 1]; ++k) {
            const int i = proximity.listed[k];
            if (i == probeSeed)
                continue;
            const double dx = probe.x[i] - nx;
            const double dy = probe.y[i] - ny;
            if (dx > tol || dx < -tol || dy > tol || dy < -tol || dx * dx + dy * dy > tol2)
                continue;
            if (!in_view_overlap(f, view.rowMask, probe.x[i], probe.y[i]))
                continue;
            const double cosDiff = probe.cosAngle[i] * turnedCos + probe.sinAngle[i] * turnedSin;
            if (cosDiff > cosTolerance)
                candidates[candidateCount++] = static_cast<uint16_t>(i << 8 | j);
        }
    }

    // The greedy choice: probe by probe, the first free view minutia among its candidates.
    std::sort(candidates, candidates + candidateCount);
    bool taken[matcher::kMaxMinutiae] = {};
    int32_t pairs = 1;  // the seed pair
    int lastProbe = -1;
    for (int k = 0; k < candidateCount; ++k) {
        const int i = candidates[k] >> 8, j = candidates[k] & 0xFF;
        if (i == lastProbe || taken[j])
            continue;
        taken[j] = true;
        lastProbe = i;
        counts.pairProbe[pairs - 1] = static_cast<uint8_t>(i);
        counts.pairView[pairs - 1] = static_cast<uint8_t>(j);
        ++pairs;
    }
    counts.pairCount = pairs;
}

void MA_intCountProbeOverlap(MC_MatchWorkspace* ws, const MA_Frame& f, int32_t probeSeed)
{
    const MA_SetData& probe = ws->probe;
    MA_SeedCounts& counts = ws->seedCounts;
    int32_t probeOverlap = 0;
    if (f.invertible) {
        const MA_Frame frame = f;  // in locals: the stores below could otherwise alias it
        const int probeCount = probe.count;
        for (int i = 0; i < probeCount; ++i) {
            const bool in = in_view_overlap(frame, ws->view.rowMask, probe.x[i], probe.y[i]);
            counts.probeIn[i] = in;
            probeOverlap += in;
        }
    } else {
        std::memset(counts.probeIn, 0, sizeof counts.probeIn);
    }
    probeOverlap += !counts.probeIn[probeSeed];
    counts.probeIn[probeSeed] = 1;
    counts.probeOverlap = probeOverlap;
}

void MA_intListSeedTrial(MC_MatchWorkspace* ws, const MA_Frame& f, int32_t viewSeed, int32_t probeSeed, double c,
                         double s, int32_t* viewSeedPos, int32_t* probeSeedPos)
{
    const MA_SetData& view = ws->view;
    const MA_SetData& probe = ws->probe;
    const MA_SeedCounts& counts = ws->seedCounts;
    uint8_t viewPos[matcher::kMaxMinutiae], probePos[matcher::kMaxMinutiae];
    MA_OverlapList& vl = ws->viewList[0];
    vl.count = 0;
    for (int j = 0; j < view.count; ++j) {
        ws->rotatedCos[j] = view.cosAngle[j] * c - view.sinAngle[j] * s;
        ws->rotatedSin[j] = view.sinAngle[j] * c + view.cosAngle[j] * s;
        if (!counts.viewIn[j])
            continue;
        const int k = vl.count++;
        viewPos[j] = static_cast<uint8_t>(k);
        vl.index[k] = j;
        vl.x[k] = ws->rotatedX[j];
        vl.y[k] = ws->rotatedY[j];
        vl.cosAngle[k] = ws->rotatedCos[j];
        vl.sinAngle[k] = ws->rotatedSin[j];
    }
    MA_OverlapList& pl = ws->probeList[0];
    pl.count = 0;
    for (int i = 0; i < probe.count; ++i) {
        if (!counts.probeIn[i])
            continue;
        const int k = pl.count++;
        probePos[i] = static_cast<uint8_t>(k);
        pl.index[k] = i;
        pl.x[k] = probe.x[i] - f.px;
        pl.y[k] = probe.y[i] - f.py;
        pl.cosAngle[k] = probe.cosAngle[i];
        pl.sinAngle[k] = probe.sinAngle[i];
    }
    *viewSeedPos = viewPos[viewSeed];
    *probeSeedPos = probePos[probeSeed];
    MA_PairList& pairs = ws->pairList[0];
    pairs.count = counts.pairCount;
    pairs.probe[0] = *probeSeedPos;
    pairs.view[0] = *viewSeedPos;
    for (int k = 1; k < counts.pairCount; ++k) {
        pairs.probe[k] = probePos[counts.pairProbe[k - 1]];
        pairs.view[k] = viewPos[counts.pairView[k - 1]];
    }
}
