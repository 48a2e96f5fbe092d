// The search over the seeds: every seed gives a trial alignment (pre-check, pairing and
// least-squares refinement, quick score); a trial that improves on the best is scored in
// full over the overlap of the two occupancy maps.
#include "matcher/pairing/pairing.h"

#include <cmath>
#include <cstring>

#include "matcher/pairing/pairing_math.h"

namespace {

constexpr MA_Matrix kIdentity = {1.0f, 0.0f, 0.0f, 1.0f};

double wrap_rotation(double r)
{
    while (r > matcher::kPi)
        r -= 2.0 * matcher::kPi;
    while (r <= -matcher::kPi)
        r += 2.0 * matcher::kPi;
    return r;
}

// The view-to-probe map of an alignment, relative to the seeds: the seed rotation and
// then the matrix, folded into one linear map, plus its inverse.
struct Frame {
    double t11, t12, t21, t22;   // view (relative) -> probe (relative)
    double i11, i12, i21, i22;   // probe (relative) -> view (relative)
    int32_t vx, vy, px, py;      // seed positions
    bool invertible;
};

Frame make_frame(const MA_SetData& view, const MA_SetData& probe, int32_t viewSeed, int32_t probeSeed,
                 double rotation, const MA_Matrix& m)
{
    Frame f;
    const double c = std::cos(rotation);
    const double s = std::sin(rotation);
    f.t11 = m.a * c + m.c * s;
    f.t12 = -m.a * s + m.c * c;
    f.t21 = m.b * c + m.d * s;
    f.t22 = -m.b * s + m.d * c;
    const double det = f.t11 * f.t22 - f.t12 * f.t21;
    f.invertible = det != 0.0;
    if (f.invertible) {
        f.i11 = f.t22 / det;
        f.i12 = -f.t12 / det;
        f.i21 = -f.t21 / det;
        f.i22 = f.t11 / det;
    } else {
        f.i11 = f.i12 = f.i21 = f.i22 = 0.0;
    }
    f.vx = view.x[viewSeed];
    f.vy = view.y[viewSeed];
    f.px = probe.x[probeSeed];
    f.py = probe.y[probeSeed];
    return f;
}

// Overlap lists of both sides. `mappedX/Y` are the view minutiae in the probe frame
// relative to the probe seed; the seeds are always taken. Returns the seeds' positions.
void build_overlap_lists(MC_MatchWorkspace* ws, const Frame& f, const int32_t* mappedX, const int32_t* mappedY,
                         int32_t viewSeed, int32_t probeSeed, MA_OverlapList* viewList,
                         MA_OverlapList* probeList, int32_t* viewSeedPos, int32_t* probeSeedPos)
{
    const MA_SetData& view = ws->view;
    const MA_SetData& probe = ws->probe;
    viewList->count = 0;
    *viewSeedPos = -1;
    for (int j = 0; j < view.count && viewList->count < matcher::kMaxOverlap; ++j) {
        const bool seed = j == viewSeed;
        if (!seed && !matcher::overlap_cell_marked(probe.rowMask, mappedX[j] + f.px, mappedY[j] + f.py))
            continue;
        const int k = viewList->count++;
        if (seed)
            *viewSeedPos = k;
        viewList->index[k] = j;
        viewList->x[k] = mappedX[j];
        viewList->y[k] = mappedY[j];
        viewList->cosAngle[k] = ws->rotatedCos[j];
        viewList->sinAngle[k] = ws->rotatedSin[j];
    }
    probeList->count = 0;
    *probeSeedPos = -1;
    for (int i = 0; i < probe.count && probeList->count < matcher::kMaxOverlap; ++i) {
        const bool seed = i == probeSeed;
        const int32_t rx = probe.x[i] - f.px;
        const int32_t ry = probe.y[i] - f.py;
        if (!seed) {
            if (!f.invertible)
                continue;
            const int32_t x = matcher::round_half_up(f.i11 * rx + f.i12 * ry) + f.vx;
            const int32_t y = matcher::round_half_up(f.i21 * rx + f.i22 * ry) + f.vy;
            if (!matcher::overlap_cell_marked(view.rowMask, x, y))
                continue;
        }
        const int k = probeList->count++;
        if (seed)
            *probeSeedPos = k;
        probeList->index[k] = i;
        probeList->x[k] = rx;
        probeList->y[k] = ry;
        probeList->cosAngle[k] = probe.cosAngle[i];
        probeList->sinAngle[k] = probe.sinAngle[i];
    }
}

} // namespace

int32_t MC_intAlignFromSeed(MC_MatchWorkspace* ws, const MA_MatchSettings& s, const MC_Seed& seed, float learned,
                            int32_t stage, MC_SeedAlignment* trial)
{
    *trial = MC_SeedAlignment{};
    trial->matrix = kIdentity;
    if (stage != 1 && stage != 2)
        return MC_E_INVALIDARG;
    if (stage == 2 && s.tightFinalPairs)
        return MC_E_NOTIMPL;
    if (stage == 2 && !(ws->view.recordFlags & PF_REC_VERSION_B))
        return MC_E_INTERNAL;

    const MA_SetData& view = ws->view;
    const MA_SetData& probe = ws->probe;
    const int32_t vs = seed.view;
    const int32_t ps = seed.probe;
    const double rotation = wrap_rotation(static_cast<double>(probe.angle[ps]) - view.angle[vs]);
    if (std::fabs(rotation * 180.0 / matcher::kPi) > s.maxSeedRotationDeg)
        return 0;
    const Frame seedFrame = make_frame(view, probe, vs, ps, rotation, kIdentity);
    const int32_t area = AL_overlapArea(view, probe, vs, ps, rotation, kIdentity);
    const double fraction = s.minOverlapFraction;
    if (area <= 0 || area < s.minOverlapArea || area < fraction * 64.0 * view.occupiedCells ||
        area < fraction * 64.0 * probe.occupiedCells)
        return 0;

    AL_rotateMinutiae(ws, vs, rotation);
    int32_t viewSeedPos[2], probeSeedPos[2];
    build_overlap_lists(ws, seedFrame, ws->rotatedX, ws->rotatedY, vs, ps, &ws->viewList[0],
                        &ws->probeList[0], &viewSeedPos[0], &probeSeedPos[0]);
    int32_t hr = AL_pairMinutiae(ws->probeList[0], ws->viewList[0], probeSeedPos[0], viewSeedPos[0],
                                 s.distanceTolerance, s.angleToleranceDeg, &ws->pairList[0]);
    if (hr < 0)
        return hr;

    int best = 0;
    MA_Matrix matrix = kIdentity;
    if (s.iterativeRefine) {
        int32_t sx[matcher::kMaxMinutiae], sy[matcher::kMaxMinutiae];
        int32_t tx[matcher::kMaxMinutiae], ty[matcher::kMaxMinutiae];
        while (ws->pairList[best].count >= 3) {
            const MA_PairList& pl = ws->pairList[best];
            for (int k = 0; k < pl.count; ++k) {
                const int32_t j = ws->viewList[best].index[pl.view[k]];
                sx[k] = ws->rotatedX[j];
                sy[k] = ws->rotatedY[j];
                tx[k] = ws->probeList[best].x[pl.probe[k]];
                ty[k] = ws->probeList[best].y[pl.probe[k]];
            }
            MA_Matrix next;
            int found = 0;
            hr = AL_estimateTransform(pl.count, sx, sy, tx, ty, &next, &found);
            if (hr < 0)
                return hr;
            if (!found || !AL_checkTransform(next, s.transformTolerance))
                break;
            AL_transformMinutiae(next, view.count, ws->rotatedX, ws->rotatedY, ws->mappedX, ws->mappedY);
            const int other = 1 - best;
            const Frame f = make_frame(view, probe, vs, ps, rotation, next);
            build_overlap_lists(ws, f, ws->mappedX, ws->mappedY, vs, ps, &ws->viewList[other],
                                &ws->probeList[other], &viewSeedPos[other], &probeSeedPos[other]);
            hr = AL_pairMinutiae(ws->probeList[other], ws->viewList[other], probeSeedPos[other],
                                 viewSeedPos[other], s.distanceTolerance, s.angleToleranceDeg,
                                 &ws->pairList[other]);
            if (hr < 0)
                return hr;
            const int32_t before = ws->pairList[best].count;
            const int32_t now = ws->pairList[other].count;
            if (now < before)
                break;
            best = other;
            matrix = next;
            if (now == before)
                break;
        }
    }

    float distTol = s.distanceTolerance;
    float angleTol = s.angleToleranceDeg;
    int32_t pairs = ws->pairList[best].count;
    if (s.tightFinalPairs) {
        distTol *= 0.5f;
        angleTol *= 0.5f;
        hr = AL_pairMinutiae(ws->probeList[best], ws->viewList[best], probeSeedPos[best], viewSeedPos[best],
                             distTol, angleTol, &ws->finalPairs);
        if (hr < 0)
            return hr;
        pairs = ws->finalPairs.count;
    }
    hr = AL_scoreCorrespondences(distTol, angleTol, pairs, ws->viewList[best].count,
                                 ws->probeList[best].count, area, learned, &trial->quickScore);
    if (hr < 0)
        return hr;
    trial->aligned = true;
    trial->matrix = matrix;
    trial->area = area;
    trial->pairs = pairs;
    trial->viewOverlap = ws->viewList[best].count;
    trial->probeOverlap = ws->probeList[best].count;
    return 0;
}


void MC_intClearAlignmentRecord(MC_AlignmentRecord* a)
{
    std::memset(a, 0, sizeof *a);
    a->viewSeed = -1;
    a->probeSeed = -1;
    a->matrix = kIdentity;
    for (int k = 0; k < matcher::kMaxMinutiae; ++k) {
        a->pairs[k] = -1;
        a->viewCost[k] = -1;
    }
}

void MC_intClearMatchResult(MC_MatchResult* result)
{
    std::memset(result, 0, sizeof *result);
    result->score = matcher::kNoScore;
    result->noAlignment = 1;
    result->viewSeed = -1;
    result->probeSeed = -1;
    result->pairs = -1;
}

int32_t MC_intScoreAlignment(MC_MatchWorkspace* ws, const MA_MatchSettings& s, int32_t viewSeed,
                             int32_t probeSeed, const MA_Matrix& matrix, float learned, int32_t stage,
                             MC_MatchResult* result, MC_AlignmentRecord* alignment)
{
    if ((stage != 1 && stage != 2) || (stage == 2 && s.tightFinalPairs))
        return MC_E_NOTIMPL;
    if (stage == 2 && !(ws->view.recordFlags & PF_REC_MINUTIA_VALUES))
        return MC_E_INTERNAL;
    MC_intClearMatchResult(result);
    if (alignment)
        MC_intClearAlignmentRecord(alignment);
    const MA_SetData& view = ws->view;
    const MA_SetData& probe = ws->probe;
    if (viewSeed < 0 || viewSeed >= view.count || probeSeed < 0 || probeSeed >= probe.count)
        return 0;

    const double rotation = wrap_rotation(static_cast<double>(probe.angle[probeSeed]) - view.angle[viewSeed]);
    AL_rotateMinutiae(ws, viewSeed, rotation);
    AL_transformMinutiae(matrix, view.count, ws->rotatedX, ws->rotatedY, ws->mappedX, ws->mappedY);
    const Frame f = make_frame(view, probe, viewSeed, probeSeed, rotation, matrix);
    const int32_t area = AL_overlapArea(view, probe, viewSeed, probeSeed, rotation, matrix);
    if (area <= 0)
        return 0;
    int32_t viewSeedPos, probeSeedPos;
    MA_OverlapList& vl = ws->viewList[0];
    MA_OverlapList& pl = ws->probeList[0];
    build_overlap_lists(ws, f, ws->mappedX, ws->mappedY, viewSeed, probeSeed, &vl, &pl, &viewSeedPos,
                        &probeSeedPos);
    MA_PairList& pairs = ws->pairList[0];
    int32_t costs[matcher::kMaxMinutiae];
    int32_t hr = AL_pairMinutiae(pl, vl, probeSeedPos, viewSeedPos, s.distanceTolerance,
                                 s.angleToleranceDeg, &pairs, alignment ? costs : nullptr);
    if (hr < 0)
        return hr;
    float score = 0.0f;
    if (stage == 1)
        hr = AL_scoreCorrespondences(s.distanceTolerance, s.angleToleranceDeg, pairs.count, vl.count,
                                     pl.count, area, learned, &score);
    else
        hr = AL_scorePerMinutia(s.distanceTolerance, s.angleToleranceDeg, view, vl, pl, pairs, area, &score);
    if (hr < 0)
        return hr;

    result->score = score;
    result->noAlignment = 0;
    result->viewSeed = viewSeed;
    result->probeSeed = probeSeed;
    result->overlapArea = area;
    result->rotation = static_cast<float>(rotation);
    result->viewOverlap = vl.count;
    result->probeOverlap = pl.count;
    result->pairs = pairs.count;
    result->matchFraction = vl.count > 0 ? static_cast<float>(pairs.count) / vl.count : 0.0f;
    result->stage = stage;
    if (alignment) {
        alignment->viewSeed = viewSeed;
        alignment->probeSeed = probeSeed;
        alignment->viewSeedX = view.x[viewSeed];
        alignment->viewSeedY = view.y[viewSeed];
        alignment->probeSeedX = probe.x[probeSeed];
        alignment->probeSeedY = probe.y[probeSeed];
        alignment->rotation = static_cast<float>(rotation);
        alignment->matrix = matrix;
        alignment->pairCount = pairs.count;
        alignment->viewOverlap = vl.count;
        alignment->probeOverlap = pl.count;
        for (int k = 0; k < pairs.count; ++k) {
            alignment->pairs[vl.index[pairs.view[k]]] = pl.index[pairs.probe[k]];
            alignment->viewCost[vl.index[pairs.view[k]]] = costs[k];
        }
    }
    return 0;
}

int32_t MC_intSearchBestAlignment(MC_MatchWorkspace* ws, MC_AlignmentRecord* alignment,
                                  MC_MatchResult* result, const MA_MatchSettings& s, float learned,
                                  int32_t stage, float stopThreshold)
{
    MC_intClearMatchResult(result);
    MC_intClearAlignmentRecord(&ws->bestAlignment);
    bool aligned = false;
    bool scored = false;
    MC_MatchResult trialResult;
    MC_AlignmentRecord trialAlignment;
    for (int k = 0; k < ws->seedCount; ++k) {
        const MC_Seed& seed = ws->seeds[k];
        if (seed.probe < 0)
            continue;
        MC_SeedAlignment trial;
        int32_t hr = MC_intAlignFromSeed(ws, s, seed, learned, stage, &trial);
        if (hr < 0)
            return hr;
        if (!trial.aligned)
            continue;
        aligned = true;
        if (!scored || trial.quickScore > result->score) {
            hr = MC_intScoreAlignment(ws, s, seed.view, seed.probe, trial.matrix, learned, stage,
                                      &trialResult, &trialAlignment);
            if (hr < 0)
                return hr;
            *result = trialResult;
            ws->bestAlignment = trialAlignment;
            scored = true;
        }
        if (scored && result->score > stopThreshold)
            break;
    }
    if (aligned)
        result->noAlignment = 0;
    if (alignment)
        *alignment = ws->bestAlignment;
    return 0;
}

int32_t MC_intViewOverlapMembers(MC_MatchWorkspace* ws, const MA_MatchSettings& s,
                                 const MC_AlignmentRecord& alignment, float learned, uint8_t* inOverlap)
{
    std::memset(inOverlap, 0, static_cast<size_t>(ws->view.count));
    MC_MatchResult result;
    const int32_t hr = MC_intScoreAlignment(ws, s, alignment.viewSeed, alignment.probeSeed, alignment.matrix,
                                            learned, 1, &result, nullptr);
    if (hr < 0 || result.noAlignment)
        return hr;
    // The scoring leaves the overlap lists of this alignment in the first slot.
    const MA_OverlapList& list = ws->viewList[0];
    for (int k = 0; k < list.count; ++k)
        inOverlap[list.index[k]] = 1;
    return 0;
}
