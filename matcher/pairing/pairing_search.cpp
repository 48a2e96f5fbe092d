// The search over the seeds: every seed gives a trial alignment (pre-check, pairing and
// least-squares refinement, quick score); a trial that improves on the best is scored in
// full over the overlap of the two occupancy maps.
#include "matcher/pairing/pairing.h"

#include <cmath>
#include <cstring>

#include "matcher/pairing/pairing_frame.h"
#include "matcher/pairing/pairing_math.h"
#include "matcher/pairing/pairing_trial.h"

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

using Frame = MA_Frame;

Frame make_frame(const MA_SetData& view, const MA_SetData& probe, int32_t viewSeed, int32_t probeSeed,
                 double rotation, const MA_Matrix& m)
{
    return MA_intMakeFrame(view, probe, viewSeed, probeSeed, std::cos(rotation), std::sin(rotation), m);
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

bool is_identity(const MA_Matrix& m)
{
    return m.a == 1.0f && m.b == 0.0f && m.c == 0.0f && m.d == 1.0f;
}

// The arguments every seed of a search is aligned under.
int32_t check_alignment_stage(const MC_MatchWorkspace* ws, const MA_MatchSettings& s, int32_t stage)
{
    if (stage != 1 && stage != 2)
        return MC_E_INVALIDARG;
    if (stage == 2 && s.tightFinalPairs)
        return MC_E_NOTIMPL;
    if (stage == 2 && !(ws->view.recordFlags & PF_REC_VERSION_B))
        return MC_E_INTERNAL;
    return 0;
}

// The seed rotation, and whether it lies within MC_22.
bool seed_rotation(const MC_MatchWorkspace* ws, const MA_MatchSettings& s, const MC_Seed& seed, double* rotation)
{
    *rotation = wrap_rotation(static_cast<double>(ws->probe.angle[seed.probe]) - ws->view.angle[seed.view]);
    return !(std::fabs(*rotation * 180.0 / matcher::kPi) > s.maxSeedRotationDeg);
}

// The pre-check's bounds on the seed alignment's overlap area.
bool overlap_suffices(const MC_MatchWorkspace* ws, const MA_MatchSettings& s, int32_t area)
{
    const double fraction = s.minOverlapFraction;
    return !(area <= 0 || area < s.minOverlapArea || area < fraction * 64.0 * ws->view.occupiedCells ||
             area < fraction * 64.0 * ws->probe.occupiedCells);
}

// What pairing from a seed finds; none of it depends on the overlap area.
struct seed_pairing {
    double rotation;
    MA_Matrix matrix;           // the refined matrix, or the identity
    int slot;                   // ws lists and pairs of that matrix
    int32_t viewSeedPos[2], probeSeedPos[2];
    float distanceTolerance;    // of the quick score (halved under MC_9)
    float angleToleranceDeg;
    int32_t pairs;              // the pairs the quick score counts
    int32_t viewOverlap, probeOverlap;  // probeOverlap -1: not counted yet
    bool listed;                // the overlap lists and pairs are in ws slot `slot`
    Frame frame;                // of a counted trial: the seed frame
};

// The least-squares refinement of a seed's first pairing, whose overlap lists and pairs are in
// ws slot 0 (and the view turned about its seed in ws->rotated*): the overlap lists and pairs of
// the final matrix are left in ws slot p->slot.
int32_t refine_pairing(MC_MatchWorkspace* ws, const MA_MatchSettings& s, const MC_Seed& seed, seed_pairing* p)
{
    const MA_SetData& view = ws->view;
    const MA_SetData& probe = ws->probe;
    const int32_t vs = seed.view;
    const int32_t ps = seed.probe;
    const double rotation = p->rotation;
    int32_t* viewSeedPos = p->viewSeedPos;
    int32_t* probeSeedPos = p->probeSeedPos;
    int32_t hr = 0;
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

    p->matrix = matrix;
    p->slot = best;
    p->listed = true;
    p->viewOverlap = ws->viewList[best].count;
    p->probeOverlap = ws->probeList[best].count;
    p->distanceTolerance = s.distanceTolerance;
    p->angleToleranceDeg = s.angleToleranceDeg;
    p->pairs = ws->pairList[best].count;
    if (s.tightFinalPairs) {
        p->distanceTolerance *= 0.5f;
        p->angleToleranceDeg *= 0.5f;
        hr = AL_pairMinutiae(ws->probeList[best], ws->viewList[best], probeSeedPos[best], viewSeedPos[best],
                             p->distanceTolerance, p->angleToleranceDeg, &ws->finalPairs);
        if (hr < 0)
            return hr;
        p->pairs = ws->finalPairs.count;
    }
    return 0;
}

// Pairing from a seed with the least-squares refinement, through the overlap lists.
int32_t pair_from_seed(MC_MatchWorkspace* ws, const MA_MatchSettings& s, const MC_Seed& seed, seed_pairing* p)
{
    const int32_t vs = seed.view;
    const int32_t ps = seed.probe;
    const Frame seedFrame = make_frame(ws->view, ws->probe, vs, ps, p->rotation, kIdentity);
    AL_rotateMinutiae(ws, vs, p->rotation);
    build_overlap_lists(ws, seedFrame, ws->rotatedX, ws->rotatedY, vs, ps, &ws->viewList[0], &ws->probeList[0],
                        &p->viewSeedPos[0], &p->probeSeedPos[0]);
    if (int32_t hr = AL_pairMinutiae(ws->probeList[0], ws->viewList[0], p->probeSeedPos[0], p->viewSeedPos[0],
                                     s.distanceTolerance, s.angleToleranceDeg, &ws->pairList[0]);
        hr < 0)
        return hr;
    return refine_pairing(ws, s, seed, p);
}

// The same pairing from its counts (MA_intCountSeedTrial), without overlap lists when the
// first pairing is too small to be refined (the lists are made when they are needed), and with
// the probe's overlap left uncounted when nothing needs it yet.
int32_t count_from_seed(MC_MatchWorkspace* ws, const MA_MatchSettings& s, const MC_Seed& seed, double cosTolerance,
                        seed_pairing* p)
{
    const double c = std::cos(p->rotation);
    const double sn = std::sin(p->rotation);
    p->frame = MA_intMakeFrame(ws->view, ws->probe, seed.view, seed.probe, c, sn, kIdentity);
    MA_intCountSeedTrial(ws, p->frame, seed.view, seed.probe, c, sn, s.distanceTolerance, cosTolerance);
    const MA_SeedCounts& counts = ws->seedCounts;
    if (s.iterativeRefine && counts.pairCount >= 3) {
        MA_intCountProbeOverlap(ws, p->frame, seed.probe);
        MA_intListSeedTrial(ws, p->frame, seed.view, seed.probe, c, sn, &p->viewSeedPos[0], &p->probeSeedPos[0]);
        return refine_pairing(ws, s, seed, p);
    }
    p->matrix = kIdentity;
    p->slot = 0;
    p->listed = false;
    p->viewOverlap = counts.viewOverlap;
    p->probeOverlap = -1;
    p->distanceTolerance = s.distanceTolerance;
    p->angleToleranceDeg = s.angleToleranceDeg;
    p->pairs = counts.pairCount;
    return 0;
}

// The probe's overlap of a counted trial.
void count_probe_overlap(MC_MatchWorkspace* ws, const MC_Seed& seed, seed_pairing* p)
{
    if (p->probeOverlap >= 0)
        return;
    MA_intCountProbeOverlap(ws, p->frame, seed.probe);
    p->probeOverlap = ws->seedCounts.probeOverlap;
}

// The overlap lists and pairs of a counted trial, in ws slot 0.
void list_counted(MC_MatchWorkspace* ws, const MC_Seed& seed, seed_pairing* p)
{
    if (p->listed)
        return;
    count_probe_overlap(ws, seed, p);
    const double c = std::cos(p->rotation);
    const double sn = std::sin(p->rotation);
    MA_intListSeedTrial(ws, p->frame, seed.view, seed.probe, c, sn, &p->viewSeedPos[0], &p->probeSeedPos[0]);
    p->listed = true;
}

// The quick score's scorer: the tolerances of the pairs it counts (halved under MC_9).
AL_ChanceScorer quick_scorer(MC_MatchWorkspace* ws, const MA_MatchSettings& s, float learned)
{
    return AL_ChanceScorer(s.tightFinalPairs ? s.distanceTolerance * 0.5f : s.distanceTolerance,
                           s.tightFinalPairs ? s.angleToleranceDeg * 0.5f : s.angleToleranceDeg, learned,
                           &ws->noPairTerms);
}

int32_t quick_score(AL_ChanceScorer& scorer, const seed_pairing& p, int32_t area, float* score)
{
    return scorer.score(p.pairs, p.viewOverlap, p.probeOverlap, area, score);
}

// The stage checks of the full scoring.
int32_t check_scoring_stage(const MC_MatchWorkspace* ws, const MA_MatchSettings& s, int32_t stage)
{
    if ((stage != 1 && stage != 2) || (stage == 2 && s.tightFinalPairs))
        return MC_E_NOTIMPL;
    if (stage == 2 && !(ws->view.recordFlags & PF_REC_MINUTIA_VALUES))
        return MC_E_INTERNAL;
    return 0;
}

// The last steps of the full scoring, once the overlap lists of the alignment and their pairs
// are in ws slot `slot` and its overlap area is known: the score and the result.
int32_t finish_scoring(MC_MatchWorkspace* ws, const MA_MatchSettings& s, int32_t viewSeed, int32_t probeSeed,
                       double rotation, const MA_Matrix& matrix, int slot, int32_t area, float learned,
                       int32_t stage, MC_MatchResult* result, MC_AlignmentRecord* alignment)
{
    const MA_SetData& view = ws->view;
    const MA_SetData& probe = ws->probe;
    const MA_OverlapList& vl = ws->viewList[slot];
    const MA_OverlapList& pl = ws->probeList[slot];
    const MA_PairList& pairs = ws->pairList[slot];
    float score = 0.0f;
    int32_t hr;
    if (stage == 1)
        hr = AL_scoreCorrespondences(s.distanceTolerance, s.angleToleranceDeg, pairs.count, vl.count, pl.count, area,
                                     learned, &score);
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
        int32_t costs[matcher::kMaxMinutiae];
        AL_pairCosts(pl, vl, pairs, costs);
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

// An upper bound of a seed alignment's overlap area that needs no alignment: every counted
// cell is an occupied view cell, and an occupied probe cell takes the centres of at most four
// of them (their rounded positions lie at least 6 apart, so at most one per corner of its 8 x 8
// pixels).
int32_t overlap_area_bound(const MC_MatchWorkspace* ws)
{
    const int32_t cells = ws->view.occupiedCells < 4 * ws->probe.occupiedCells ? ws->view.occupiedCells
                                                                               : 4 * ws->probe.occupiedCells;
    return 64 * cells;
}

// Room left for the rounding of the score's last steps when a bound decides that a seed cannot
// improve on the best score: far above it, far below any difference between two scores that
// matters.
constexpr double kBoundMargin = 1e-3;

// Whether the seed's quick score, with an overlap area of at most `areaBound`, could exceed `best`.
bool could_improve(AL_ChanceScorer& scorer, const seed_pairing& p, int32_t areaBound, float best)
{
    float bound = 0.0f;
    return quick_score(scorer, p, areaBound, &bound) < 0 || !(static_cast<double>(bound) + kBoundMargin < best);
}

} // namespace

int32_t MC_intAlignFromSeed(MC_MatchWorkspace* ws, const MA_MatchSettings& s, const MC_Seed& seed, float learned,
                            int32_t stage, MC_SeedAlignment* trial)
{
    *trial = MC_SeedAlignment{};
    trial->matrix = kIdentity;
    if (int32_t hr = check_alignment_stage(ws, s, stage); hr < 0)
        return hr;
    seed_pairing p{};
    if (!seed_rotation(ws, s, seed, &p.rotation))
        return 0;
    const int32_t area = AL_overlapArea(ws->view, ws->probe, seed.view, seed.probe, p.rotation, kIdentity);
    if (!overlap_suffices(ws, s, area))
        return 0;
    if (int32_t hr = pair_from_seed(ws, s, seed, &p); hr < 0)
        return hr;
    AL_ChanceScorer scorer = quick_scorer(ws, s, learned);
    if (int32_t hr = quick_score(scorer, p, area, &trial->quickScore); hr < 0)
        return hr;
    trial->aligned = true;
    trial->matrix = p.matrix;
    trial->area = area;
    trial->pairs = p.pairs;
    trial->viewOverlap = p.viewOverlap;
    trial->probeOverlap = p.probeOverlap;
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
    if (int32_t hr = check_scoring_stage(ws, s, stage); hr < 0)
        return hr;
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
    build_overlap_lists(ws, f, ws->mappedX, ws->mappedY, viewSeed, probeSeed, &ws->viewList[0], &ws->probeList[0],
                        &viewSeedPos, &probeSeedPos);
    if (int32_t hr = AL_pairMinutiae(ws->probeList[0], ws->viewList[0], probeSeedPos, viewSeedPos,
                                     s.distanceTolerance, s.angleToleranceDeg, &ws->pairList[0]);
        hr < 0)
        return hr;
    return finish_scoring(ws, s, viewSeed, probeSeed, rotation, matrix, 0, area, learned, stage, result, alignment);
}

// The search, seed by seed as MC_intAlignFromSeed and MC_intScoreAlignment give it, with the
// same results for less work:
// - a seed is paired before its overlap area is known, and once a best score exists, a seed whose
//   quick score could not exceed it even with the largest possible area is passed over without
//   the area (the quick score grows with the area; such a seed would not be scored, and an
//   alignment was already found);
// - the full scoring takes the overlap lists and pairs of the seed's trial, which the same
//   matrix gives again, and its overlap area when the matrix is the identity.
int32_t MC_intSearchBestAlignment(MC_MatchWorkspace* ws, MC_AlignmentRecord* alignment,
                                  MC_MatchResult* result, const MA_MatchSettings& s, float learned,
                                  int32_t stage, float stopThreshold)
{
    MC_intClearMatchResult(result);
    MC_intClearAlignmentRecord(&ws->bestAlignment);
    bool aligned = false;
    bool scored = false;
    bool stageChecked = false;
    MC_MatchResult trialResult;
    const int32_t areaBound = overlap_area_bound(ws);
    AL_ChanceScorer scorer = quick_scorer(ws, s, learned);
    const bool counting = !s.tightFinalPairs && MA_intMakeProbeProximity(ws, s.distanceTolerance);
    const double cosTolerance = std::cos(static_cast<double>(s.angleToleranceDeg) * matcher::kPi / 180.0);
    for (int k = 0; k < ws->seedCount; ++k) {
        const MC_Seed& seed = ws->seeds[k];
        if (seed.probe < 0)
            continue;
        if (!stageChecked) {
            if (int32_t hr = check_alignment_stage(ws, s, stage); hr < 0)
                return hr;
            stageChecked = true;
        }
        seed_pairing p{};
        if (!seed_rotation(ws, s, seed, &p.rotation))
            continue;
        int32_t area = 0;
        int32_t hr = counting ? count_from_seed(ws, s, seed, cosTolerance, &p) : pair_from_seed(ws, s, seed, &p);
        if (hr < 0) {
            // The pre-check comes first: a seed that it refuses is never paired.
            area = AL_overlapArea(ws->view, ws->probe, seed.view, seed.probe, p.rotation, kIdentity);
            if (!overlap_suffices(ws, s, area))
                continue;
            return hr;
        }
        if (p.probeOverlap < 0) {
            // The probe's overlap holds at least the paired minutiae, and the quick score only
            // falls as it grows: with no more than those, can the seed still win?
            seed_pairing fewest = p;
            fewest.probeOverlap = p.pairs;
            if (scored && !could_improve(scorer, fewest, areaBound, result->score))
                continue;
            count_probe_overlap(ws, seed, &p);
        }
        if (scored && !could_improve(scorer, p, areaBound, result->score))
            continue;
        // A closer bound for this seed, before its area: it may refuse the seed outright.
        const int32_t seedBound = AL_overlapAreaBound(ws->view, ws->probe, seed.view, seed.probe, p.rotation);
        if (!overlap_suffices(ws, s, seedBound) || (scored && !could_improve(scorer, p, seedBound, result->score)))
            continue;
        area = AL_overlapArea(ws->view, ws->probe, seed.view, seed.probe, p.rotation, kIdentity);
        if (!overlap_suffices(ws, s, area))
            continue;
        float quick = 0.0f;
        if (hr = quick_score(scorer, p, area, &quick); hr < 0)
            return hr;
        aligned = true;
        if (!scored || quick > result->score) {
            if (hr = check_scoring_stage(ws, s, stage); hr < 0)
                return hr;
            MC_intClearMatchResult(&trialResult);
            MC_AlignmentRecord& best = ws->bestAlignment;
            MC_intClearAlignmentRecord(&best);
            const int32_t scoredArea = is_identity(p.matrix)
                                           ? area
                                           : AL_overlapArea(ws->view, ws->probe, seed.view, seed.probe, p.rotation,
                                                            p.matrix);
            if (scoredArea > 0) {
                list_counted(ws, seed, &p);
                if (hr = finish_scoring(ws, s, seed.view, seed.probe, p.rotation, p.matrix, p.slot, scoredArea,
                                        learned, stage, &trialResult, &best);
                    hr < 0)
                    return hr;
            }
            *result = trialResult;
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
