// Pairing of aligned minutiae, the least-squares transform and its check, and the two
// chance-correspondence scores.
#include "matcher/pairing/pairing.h"

#include "matcher/pairing/pairing_math.h"

#include <climits>
#include <cmath>

namespace {

// Chance that a random minutia falls into one tolerance cell of an overlap of `area`.
inline long double cell_chance(float distanceTolerance, float angleToleranceDeg, int32_t area)
{
    const long double tol = distanceTolerance;
    return matcher::kPiL * tol * tol * (static_cast<long double>(angleToleranceDeg) / 180.0L) / area;
}

// The view-side cost of a pair: squared distance + the integer part of 1182 sin^2(angle difference).
int32_t view_cost(const MA_OverlapList& probeList, const MA_OverlapList& viewList, int32_t p, int32_t v)
{
    const int64_t dx = static_cast<int64_t>(probeList.x[p]) - viewList.x[v];
    const int64_t dy = static_cast<int64_t>(probeList.y[p]) - viewList.y[v];
    const double sinDiff = probeList.sinAngle[p] * viewList.cosAngle[v] - probeList.cosAngle[p] * viewList.sinAngle[v];
    const int64_t cost = dx * dx + dy * dy + static_cast<int64_t>(1182.0 * sinDiff * sinDiff);
    return cost > INT32_MAX ? INT32_MAX : static_cast<int32_t>(cost);
}

} // namespace

int32_t AL_pairMinutiae(const MA_OverlapList& probeList, const MA_OverlapList& viewList,
                        int32_t probeSeedPos, int32_t viewSeedPos, float distanceTolerance,
                        float angleToleranceDeg, MA_PairList* pairs, int32_t* viewCost)
{
    bool taken[matcher::kMaxOverlap] = {};
    pairs->count = 0;
    const bool seeded = probeSeedPos >= 0 && probeSeedPos < probeList.count && viewSeedPos >= 0 &&
                        viewSeedPos < viewList.count;
    if (seeded) {
        pairs->probe[0] = probeSeedPos;
        pairs->view[0] = viewSeedPos;
        pairs->count = 1;
        taken[viewSeedPos] = true;
    }
    // The view list in buckets of 8 along x from its smallest x (the last bucket also holds
    // everything beyond), so that each probe minutia looks only at the view minutiae near it
    // along x; among those that lie within the tolerances the first in list order wins.
    constexpr int kBuckets = 64;
    constexpr double kBucketedSpan = 8.0 * (kBuckets - 1);
    const int nv = viewList.count;
    int32_t minX = 0;
    for (int v = 0; v < nv; ++v)
        if (v == 0 || viewList.x[v] < minX)
            minX = viewList.x[v];
    int32_t start[kBuckets + 1] = {};
    uint8_t bucket[matcher::kMaxOverlap];
    for (int v = 0; v < nv; ++v) {
        const int64_t d = static_cast<int64_t>(viewList.x[v]) - minX;
        bucket[v] = static_cast<uint8_t>(d >= 8 * (kBuckets - 1) ? kBuckets - 1 : d >> 3);
        ++start[bucket[v] + 1];
    }
    for (int b = 0; b < kBuckets; ++b)
        start[b + 1] += start[b];
    int32_t next[kBuckets];
    for (int b = 0; b < kBuckets; ++b)
        next[b] = start[b];
    uint8_t order[matcher::kMaxOverlap];
    for (int v = 0; v < nv; ++v)
        order[next[bucket[v]]++] = static_cast<uint8_t>(v);

    const double tol = distanceTolerance;
    const double tol2 = tol * tol;
    const double cosTol = std::cos(static_cast<double>(angleToleranceDeg) * matcher::kPi / 180.0);
    for (int p = 0; p < probeList.count; ++p) {
        if (seeded && p == probeSeedPos)
            continue;
        const double px = probeList.x[p];
        const double py = probeList.y[p];
        // Buckets that can hold an x within the tolerance (a unit wider on each side).
        const double lo = px - tol - 1.0 - minX;
        const double hi = px + tol + 1.0 - minX;
        const int b0 = !(lo >= 0.0) ? 0 : (lo >= kBucketedSpan ? kBuckets - 1 : static_cast<int>(lo) >> 3);
        const int b1 = !(hi < kBucketedSpan) ? kBuckets - 1 : (hi < 0.0 ? -1 : static_cast<int>(hi) >> 3);
        // Those buckets lie side by side in `order`.
        int chosen = -1;
        for (int k = start[b0]; k < start[b1 + 1]; ++k) {
            const int v = order[k];
            if (taken[v] || (chosen >= 0 && v > chosen))
                continue;
            const double vx = viewList.x[v];
            const double dx = px - vx;
            if (vx < px - tol || dx < -tol)
                continue;
            const double dy = py - viewList.y[v];
            if (dy > tol || dy < -tol || dx * dx + dy * dy > tol2)
                continue;
            const double cosDiff = probeList.cosAngle[p] * viewList.cosAngle[v] +
                                   probeList.sinAngle[p] * viewList.sinAngle[v];
            if (cosDiff > cosTol)
                chosen = v;
        }
        if (chosen < 0)
            continue;
        if (pairs->count >= matcher::kMaxMinutiae)
            return MC_E_INTERNAL;
        taken[chosen] = true;
        pairs->probe[pairs->count] = p;
        pairs->view[pairs->count] = chosen;
        ++pairs->count;
    }
    if (viewCost)
        AL_pairCosts(probeList, viewList, *pairs, viewCost);
    return 0;
}

void AL_pairCosts(const MA_OverlapList& probeList, const MA_OverlapList& viewList, const MA_PairList& pairs,
                  int32_t* viewCost)
{
    for (int k = 0; k < pairs.count; ++k)
        viewCost[k] = view_cost(probeList, viewList, pairs.probe[k], pairs.view[k]);
}

int32_t AL_estimateTransform(int32_t n, const int32_t* sx, const int32_t* sy, const int32_t* tx,
                             const int32_t* ty, MA_Matrix* m, int* found)
{
    *found = 0;
    if (n < 3 || n > matcher::kMaxMinutiae)
        return MC_E_INTERNAL;
    double sxx = 0, sxy = 0, syy = 0;
    for (int i = 0; i < n; ++i) {
        sxx += static_cast<double>(sx[i]) * sx[i];
        sxy += static_cast<double>(sx[i]) * sy[i];
        syy += static_cast<double>(sy[i]) * sy[i];
    }
    const double det = sxx * syy - sxy * sxy;
    if (det == 0.0)
        return 0;
    double a = 0, b = 0, c = 0, d = 0;
    for (int i = 0; i < n; ++i) {
        const double w = (syy * sx[i] - sxy * sy[i]) / det;
        const double w2 = (sxx * sy[i] - sxy * sx[i]) / det;
        a += tx[i] * w;
        b += ty[i] * w;
        c += tx[i] * w2;
        d += ty[i] * w2;
    }
    m->a = static_cast<float>(a);
    m->b = static_cast<float>(b);
    m->c = static_cast<float>(c);
    m->d = static_cast<float>(d);
    *found = 1;
    return 0;
}

bool AL_checkTransform(const MA_Matrix& m, float tolerance)
{
    const double a = m.a, b = m.b, c = m.c, d = m.d;
    const double t = tolerance;
    const double e = a * a + b * b + c * c + d * d;
    const double g = 2.0 * (1.0 - t) * (1.0 - t);
    const double f = 2.0 * (1.0 + t) * (1.0 + t);
    const double p = ((d - a) * (d - a) + (b + c) * (b + c)) * ((a + d) * (a + d) + (c - b) * (c - b));
    if (e < g || e > f)
        return false;
    if (p > (e - g) * (e - g) || p > (f - e) * (f - e))
        return false;
    return true;
}

void AL_transformMinutiae(const MA_Matrix& m, int32_t n, const int32_t* x, const int32_t* y,
                          int32_t* outX, int32_t* outY)
{
    for (int i = 0; i < n; ++i) {
        const double px = x[i];
        const double py = y[i];
        const int32_t nx = matcher::round_half_up(px * m.a + py * m.c);
        const int32_t ny = matcher::round_half_up(px * m.b + py * m.d);
        outX[i] = nx;
        outY[i] = ny;
    }
}

void AL_rotateMinutiae(MC_MatchWorkspace* ws, int32_t viewSeed, double rotation)
{
    const MA_SetData& view = ws->view;
    const double c = std::cos(rotation);
    const double s = std::sin(rotation);
    const int32_t ox = view.x[viewSeed];
    const int32_t oy = view.y[viewSeed];
    for (int j = 0; j < view.count; ++j) {
        const double rx = view.x[j] - ox;
        const double ry = view.y[j] - oy;
        ws->rotatedX[j] = matcher::round_half_up(rx * c - ry * s);
        ws->rotatedY[j] = matcher::round_half_up(rx * s + ry * c);
        ws->rotatedCos[j] = view.cosAngle[j] * c - view.sinAngle[j] * s;
        ws->rotatedSin[j] = view.sinAngle[j] * c + view.cosAngle[j] * s;
    }
}

AL_ChanceScorer::AL_ChanceScorer(float distanceTolerance, float angleToleranceDeg, float learned,
                                 MA_NoPairTerms* kept)
{
    const long double tol = distanceTolerance;
    cellNumerator_ = matcher::kPiL * tol * tol * (static_cast<long double>(angleToleranceDeg) / 180.0L);
    validLearned_ = learned >= 0.0f && learned <= 1.0f;
    g_ = learned > 0.9f ? 0.9L : static_cast<long double>(learned);
    terms_ = kept ? kept : &own_;
    if (!kept)
        terms_->valid = false;
    if (!terms_->valid || !(terms_->g == g_)) {
        terms_->g = g_;
        terms_->valid = true;
        for (bool& known : terms_->known)
            known = false;
    }
}

int32_t AL_ChanceScorer::score(int32_t pairs, int32_t viewCount, int32_t probeCount, int32_t area, float* score)
{
    if (!validLearned_)
        return MC_E_INTERNAL;
    if (pairs < 0 || pairs > viewCount || pairs > probeCount || area <= 0)
        return MC_E_INTERNAL;
    const long double g = g_;
    const long double p0 = cellNumerator_ / area;
    const long double r = g / (1.0L - g) / p0;
    long double term;
    if (viewCount < MA_NoPairTerms::kCounts) {
        if (!terms_->known[viewCount]) {
            terms_->value[viewCount] = std::pow(1.0L - g, static_cast<long double>(viewCount));
            terms_->known[viewCount] = true;
        }
        term = terms_->value[viewCount];
    } else {
        term = std::pow(1.0L - g, static_cast<long double>(viewCount));
    }
    long double sum = term;
    for (int k = 1; k <= pairs; ++k) {
        term = term * r * static_cast<long double>(pairs - k + 1) * (viewCount - k + 1) /
               (static_cast<long double>(k) * (probeCount - k + 1));
        sum += term;
    }
    *score = static_cast<float>(std::log(sum));
    return 0;
}

int32_t AL_scoreCorrespondences(float distanceTolerance, float angleToleranceDeg, int32_t pairs,
                                int32_t viewCount, int32_t probeCount, int32_t area, float learned,
                                float* score)
{
    AL_ChanceScorer scorer(distanceTolerance, angleToleranceDeg, learned);
    return scorer.score(pairs, viewCount, probeCount, area, score);
}

int32_t AL_scorePerMinutia(float distanceTolerance, float angleToleranceDeg, const MA_SetData& view,
                           const MA_OverlapList& viewList, const MA_OverlapList& probeList,
                           const MA_PairList& pairs, int32_t area, float* score)
{
    bool paired[matcher::kMaxOverlap] = {};
    for (int k = 0; k < pairs.count; ++k)
        paired[pairs.view[k]] = true;
    const int32_t n = pairs.count;
    const int32_t V = viewList.count;
    const int32_t P = probeList.count;
    if (n > V || n > P || area <= 0)
        return MC_E_INTERNAL;
    long double logSum = 0.0L;
    int32_t pairedSeen = 0;
    for (int i = 0; i < V; ++i) {
        const float v = view.value[viewList.index[i]];
        if (!(v > 0.0f && v < 1.0f))
            return MC_E_INTERNAL;
        if (paired[i]) {
            ++pairedSeen;
            logSum += std::log(static_cast<long double>(v));
        } else {
            logSum += std::log(1.0L - v);
        }
    }
    if (pairedSeen != n)
        return MC_E_INTERNAL;
    logSum -= n * std::log(cell_chance(distanceTolerance, angleToleranceDeg, area));
    for (int k = 0; k < n; ++k)
        logSum += std::log(static_cast<long double>(V - k)) - std::log(static_cast<long double>(P - k));
    *score = static_cast<float>(logSum);
    return 0;
}
