// Local structures around every minutia, votes between structures of the two sets, and
// the seed pairs the votes suggest.
#include "matcher/pairing.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "matcher/quicksort.h"

namespace {

// Angle difference of two relative angles (hundredths of a radian) folded into [0, 314].
inline int32_t folded_angle_difference(int32_t a, int32_t b)
{
    int32_t e = std::abs(a - b);
    if (e > 628)
        e -= 628;
    if (e > 314)
        e = 628 - e;
    return e;
}

// Neighbour-weight votes of one structure pair (the default method).
void vote_by_weights(MC_MatchWorkspace* ws, const MC_LookupTables& tables, const MA_LocalStructure& V,
                     const MA_LocalStructure& R)
{
    double kept[matcher::kMaxMinutiae];
    int32_t keptView[matcher::kMaxMinutiae];
    for (int q = 0; q < R.count; ++q) {
        kept[q] = 0.0;
        keptView[q] = -1;
    }
    for (int k = 0; k < V.count; ++k) {
        const MA_Neighbour& nk = V.neighbours[k];
        double best = 0.0;
        int bestQ = -1;
        for (int q = 0; q < R.count; ++q) {
            const MA_Neighbour& nq = R.neighbours[q];
            const int32_t du = nq.u - nk.u;
            if (du > 10 || du < -10)
                continue;
            const int32_t dv = nq.v - nk.v;
            if (dv > 10 || dv < -10)
                continue;
            const int32_t s = du * du + dv * dv;
            if (s >= 101)
                continue;
            double w = tables.distance_weight[s];
            if (w < best)
                continue;
            const int32_t e = folded_angle_difference(nq.a, nk.a);
            w *= (e >= 0 && e <= 127) ? tables.angle_weight[e] : 0.0f;
            if (w > best) {
                best = w;
                bestQ = q;
            }
        }
        if (bestQ >= 0 && best > kept[bestQ]) {
            kept[bestQ] = best;
            keptView[bestQ] = nk.index;
        }
    }
    double sum = 0.0;
    for (int q = 0; q < R.count; ++q)
        sum += kept[q];
    for (int q = 0; q < R.count; ++q)
        if (kept[q] > 0.0)
            ws->votes[R.neighbours[q].index][keptView[q]] += sum * kept[q];
    ws->votes[R.centre][V.centre] += sum;
}

// Chance-score vote of one structure pair: its neighbours paired under the tolerances.
int32_t vote_by_chance(MC_MatchWorkspace* ws, const MA_MatchSettings& s, const MA_LocalStructure& V,
                       const MA_LocalStructure& R, int32_t area)
{
    const double tol = s.distanceTolerance;
    const double cosTol = std::cos(static_cast<double>(s.angleToleranceDeg) * matcher::kPi / 180.0);
    bool taken[matcher::kMaxMinutiae] = {};
    int32_t pairs = 0;
    for (int q = 0; q < R.count; ++q) {
        const MA_Neighbour& nq = R.neighbours[q];
        for (int k = 0; k < V.count; ++k) {
            if (taken[k])
                continue;
            const MA_Neighbour& nk = V.neighbours[k];
            const double du = nq.u - nk.u;
            const double dv = nq.v - nk.v;
            if (std::fabs(du) > tol || std::fabs(dv) > tol || du * du + dv * dv > tol * tol)
                continue;
            if (!(std::cos((nq.a - nk.a) / 100.0) > cosTol))
                continue;
            taken[k] = true;
            ++pairs;
            break;
        }
    }
    float score = 0.0f;
    const int32_t hr = AL_scoreCorrespondences(s.distanceTolerance, s.angleToleranceDeg, pairs,
                                               V.count, R.count, area, 0.7f, &score);
    if (hr < 0)
        return hr;
    ws->votes[R.centre][V.centre] = score;
    return 0;
}

} // namespace

int32_t MA_intBuildLocalStructures(MC_MatchWorkspace* ws, const MA_MatchSettings& s, const MA_SetData& set,
                                   int centreFilter, int32_t* outCount, MA_LocalStructure* out)
{
    *outCount = 0;
    if (set.count < 0 || set.count > matcher::kMaxMinutiae)
        return MC_E_INVALIDARG;
    const int n = set.count;
    for (int i = 0; i < n; ++i) {
        ws->distance[i][i] = 0.0;
        for (int j = i + 1; j < n; ++j) {
            // x is a running sum of deltas and may lie far beyond the grid: square in double.
            const double dx = static_cast<double>(set.x[j]) - set.x[i];
            const double dy = static_cast<double>(set.y[j]) - set.y[i];
            const double d = std::sqrt(dx * dx + dy * dy);
            ws->distance[i][j] = d;
            ws->distance[j][i] = d;
        }
    }
    const double radius = s.structureRadius;
    int32_t count = 0;
    for (int i = 0; i < n; ++i) {
        if (centreFilter && !(set.type[i] & 0x40))
            continue;
        MA_LocalStructure& st = out[count++];
        st.centre = i;
        st.reserved = 0;
        st.count = 0;
        const double c = set.cosAngle[i];
        const double sn = set.sinAngle[i];
        for (int j = 0; j < n; ++j) {
            if (j == i || !(ws->distance[i][j] < radius))
                continue;
            const double dx = set.x[j] - set.x[i];
            const double dy = set.y[j] - set.y[i];
            MA_Neighbour& nb = st.neighbours[st.count++];
            nb.u = static_cast<int32_t>(dx * c + dy * sn);
            nb.v = static_cast<int32_t>(dy * c - dx * sn);
            nb.a = static_cast<int32_t>(100.0 * (static_cast<double>(set.angle[j]) - set.angle[i]));
            nb.index = j;
        }
    }
    *outCount = count;
    return 0;
}

int32_t MA_intPairLocalStructures(MC_MatchWorkspace* ws, const MA_MatchSettings& s,
                                  const MC_LookupTables& tables)
{
    std::memset(ws->votes, 0, sizeof ws->votes);
    const int32_t area = static_cast<int32_t>(matcher::kPi * s.structureRadius * s.structureRadius);
    for (int vi = 0; vi < ws->viewStructureCount; ++vi) {
        const MA_LocalStructure& V = ws->viewStructures[vi];
        if (V.count == 0)
            continue;
        for (int ri = 0; ri < ws->probeStructureCount; ++ri) {
            const MA_LocalStructure& R = ws->probeStructures[ri];
            if (R.count == 0)
                continue;
            if (s.voteMethod == 0) {
                vote_by_weights(ws, tables, V, R);
            } else {
                const int32_t hr = vote_by_chance(ws, s, V, R, area);
                if (hr < 0)
                    return hr;
            }
        }
    }
    return 0;
}

int32_t MC_intBuildSeedList(const MA_MatchSettings& s, int32_t probeCount, int centreFilter,
                            const MA_SetData& view, const double (*votes)[matcher::kMaxMinutiae],
                            MC_Seed* seeds, int32_t* seedCount)
{
    int32_t count = 0;
    const double floor = s.minSeedVote;
    for (int j = 0; j < view.count; ++j) {
        if (centreFilter && !(view.type[j] & 0x40))
            continue;
        int32_t bestProbe = -1;
        double best = 0.0;
        for (int i = 0; i < probeCount; ++i) {
            const double v = votes[i][j];
            if (v > floor && (bestProbe < 0 || v > best)) {
                best = v;
                bestProbe = i;
            }
        }
        seeds[count].probe = bestProbe;
        seeds[count].view = j;
        seeds[count].vote = bestProbe >= 0 ? static_cast<float>(best) : 0.0f;
        ++count;
    }
    MC_quicksort(seeds, static_cast<size_t>(count), [](const MC_Seed& a, const MC_Seed& b) {
        return a.vote > b.vote ? -1 : (a.vote < b.vote ? 1 : 0);
    });
    *seedCount = count;
    return 0;
}
