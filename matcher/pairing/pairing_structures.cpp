// Local structures around every minutia, votes between structures of the two sets, and
// the seed pairs the votes suggest.
#include "matcher/pairing/pairing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "matcher/pairing/angle_weights.h"
#include "matcher/pairing/quicksort.h"

namespace {

constexpr int kBucketSide = MA_NeighbourBuckets::kSide;
constexpr int kBucketWidth = MA_NeighbourBuckets::kWidth;

inline int bucket_of(int32_t c)
{
    const int32_t b = (c + kBucketWidth * kBucketSide / 2) / kBucketWidth;
    return c < -kBucketWidth * kBucketSide / 2 ? 0 : (b >= kBucketSide ? kBucketSide - 1 : static_cast<int>(b));
}

// Every neighbour of the probe structures into its (u, v) bucket. Returns one more than the
// largest minutia index that the structures name (the vote table's rows they can reach).
int32_t bucket_probe_neighbours(MC_MatchWorkspace* ws)
{
    MA_NeighbourBuckets& b = ws->probeBuckets;
    int32_t next[kBucketSide * kBucketSide + 1] = {};
    int32_t rows = 0;
    for (int r = 0; r < ws->probeStructureCount; ++r) {
        const MA_LocalStructure& R = ws->probeStructures[r];
        rows = std::max(rows, R.centre + 1);
        for (int q = 0; q < R.count; ++q) {
            rows = std::max(rows, R.neighbours[q].index + 1);
            ++next[bucket_of(R.neighbours[q].u) * kBucketSide + bucket_of(R.neighbours[q].v) + 1];
        }
    }
    for (int c = 0; c < kBucketSide * kBucketSide; ++c)
        next[c + 1] += next[c];
    for (int c = 0; c <= kBucketSide * kBucketSide; ++c)
        b.start[c] = next[c];
    for (int r = 0; r < ws->probeStructureCount; ++r) {
        const MA_LocalStructure& R = ws->probeStructures[r];
        for (int q = 0; q < R.count; ++q) {
            const MA_Neighbour& n = R.neighbours[q];
            const int e = next[bucket_of(n.u) * kBucketSide + bucket_of(n.v)]++;
            b.u[e] = n.u;
            b.v[e] = n.v;
            b.a[e] = n.a;
            b.structure[e] = static_cast<uint8_t>(r);
            b.position[e] = static_cast<uint8_t>(q);
        }
    }
    return rows;
}

// One more than the largest minutia index that the view structures name.
int32_t view_columns(const MC_MatchWorkspace* ws)
{
    int32_t columns = 0;
    for (int v = 0; v < ws->viewStructureCount; ++v) {
        const MA_LocalStructure& V = ws->viewStructures[v];
        columns = std::max(columns, V.centre + 1);
        for (int k = 0; k < V.count; ++k)
            columns = std::max(columns, V.neighbours[k].index + 1);
    }
    return columns;
}

// Clears what the last votes wrote (the rest of the table is 0) and notes what these may write.
void clear_votes(MC_MatchWorkspace* ws, int32_t rows, int32_t columns)
{
    for (int i = 0; i < ws->voteRows; ++i)
        std::memset(ws->votes[i], 0, sizeof ws->votes[i][0] * static_cast<size_t>(ws->voteColumns));
    ws->voteRows = rows;
    ws->voteColumns = columns;
}

// Ascending order of a few small numbers.
void sort_small(uint8_t* p, int n)
{
    for (int i = 1; i < n; ++i) {
        const uint8_t x = p[i];
        int k = i;
        for (; k > 0 && p[k - 1] > x; --k)
            p[k] = p[k - 1];
        p[k] = x;
    }
}

// Neighbour-weight votes of view structure V against every probe structure R (the default
// method). For each neighbour k of V the best neighbour of R is the one of largest weight, the
// first in R's order among equals; only neighbours within 10 along u and v can weigh anything
// (s < 101), and the buckets give just those. Each neighbour of R keeps the largest best weight
// that chose it (the first k among equals). The sums and votes then run R by R and neighbour by
// neighbour in their own order, so every vote is the same sum of the same terms as when each
// pair (V, R) is taken alone; weights of 0 add nothing and are left out.
void vote_by_weights(MC_MatchWorkspace* ws, const MC_LookupTables& tables, const MA_LocalStructure& V,
                     int32_t* tick)
{
    const MA_NeighbourBuckets& b = ws->probeBuckets;
    MA_VoteScratch& sc = ws->voteScratch;
    for (int k = 0; k < V.count; ++k, ++*tick) {
        const MA_Neighbour& nk = V.neighbours[k];
        int candidateCount = 0;
        const int u0 = bucket_of(nk.u - 10), u1 = bucket_of(nk.u + 10);
        const int v0 = bucket_of(nk.v - 10), v1 = bucket_of(nk.v + 10);
        // For each u the buckets v0 .. v1 lie side by side.
        for (int bu = u0; bu <= u1; ++bu) {
            const int row = bu * kBucketSide;
            for (int e = b.start[row + v0]; e < b.start[row + v1 + 1]; ++e) {
                const int32_t du = b.u[e] - nk.u;
                if (du > 10 || du < -10)
                    continue;
                const int32_t dv = b.v[e] - nk.v;
                if (dv > 10 || dv < -10)
                    continue;
                const int32_t s = du * du + dv * dv;
                if (s >= 101)
                    continue;
                const int r = b.structure[e];
                if (sc.stamp[r] != *tick) {
                    sc.stamp[r] = *tick;
                    sc.best[r] = 0.0;
                    sc.bestPosition[r] = -1;
                    sc.candidates[candidateCount++] = static_cast<uint8_t>(r);
                }
                double w = tables.distance_weight[s];
                if (w < sc.best[r])
                    continue;
                // The weights are the context's table, which holds the same constants.
                const int32_t d = b.a[e] - nk.a;
                w *= static_cast<uint32_t>(d + matcher::kFoldedAngleReach) <= 2u * matcher::kFoldedAngleReach
                         ? matcher::kFoldedAngleWeights[static_cast<size_t>(d + matcher::kFoldedAngleReach)]
                         : matcher::folded_angle_weight(d);
                const int q = b.position[e];
                if (w > sc.best[r] || (w == sc.best[r] && sc.bestPosition[r] >= 0 && q < sc.bestPosition[r])) {
                    sc.best[r] = w;
                    sc.bestPosition[r] = q;
                }
            }
        }
        for (int c = 0; c < candidateCount; ++c) {
            const int r = sc.candidates[c];
            const int q = sc.bestPosition[r];
            if (q < 0 || !(sc.best[r] > sc.kept[r][q]))
                continue;
            if (sc.kept[r][q] == 0.0) {
                if (sc.keptCount[r] == 0)
                    sc.voted[r >> 6] |= 1ull << (r & 63);
                sc.keptPositions[r][sc.keptCount[r]++] = static_cast<uint8_t>(q);
            }
            sc.kept[r][q] = sc.best[r];
            sc.keptView[r][q] = nk.index;
        }
    }
    // Structures in ascending order, each neighbour's kept weight in ascending order.
    for (int word = 0; word < 2; ++word) {
        for (uint64_t left = sc.voted[word]; left; left &= left - 1) {
            const int r = 64 * word + __builtin_ctzll(left);
            const MA_LocalStructure& R = ws->probeStructures[r];
            uint8_t* positions = sc.keptPositions[r];
            const int n = sc.keptCount[r];
            sort_small(positions, n);
            double* kept = sc.kept[r];
            double sum = 0.0;
            for (int j = 0; j < n; ++j)
                sum += kept[positions[j]];
            for (int j = 0; j < n; ++j) {
                const int q = positions[j];
                ws->votes[R.neighbours[q].index][sc.keptView[r][q]] += sum * kept[q];
                kept[q] = 0.0;
            }
            ws->votes[R.centre][V.centre] += sum;
            sc.keptCount[r] = 0;
        }
        sc.voted[word] = 0;
    }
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
    // Which pairs lie closer than the radius. The distance sqrt(dx^2 + dy^2) of whole dx and dy
    // is below a single-precision radius exactly when dx^2 + dy^2 is below its square (both
    // exact in double), and neither when |dx| or |dy| alone reaches it.
    const double radius = s.structureRadius;
    const double radius2 = radius * radius;
    const int32_t reach = static_cast<int32_t>(std::ceil(radius));
    uint64_t(&within)[matcher::kMaxMinutiae][2] = ws->withinRadius;
    std::memset(within, 0, sizeof within[0] * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int64_t xi = set.x[i], yi = set.y[i];
        for (int j = i + 1; j < n; ++j) {
            // x is a running sum of deltas and may lie far beyond the grid.
            const int64_t dx = set.x[j] - xi, dy = set.y[j] - yi;
            if (dx >= reach || dx <= -reach || dy >= reach || dy <= -reach)
                continue;
            const double ddx = static_cast<double>(dx), ddy = static_cast<double>(dy);
            if (!(ddx * ddx + ddy * ddy < radius2))
                continue;
            within[i][j >> 6] |= 1ull << (j & 63);
            within[j][i >> 6] |= 1ull << (i & 63);
        }
    }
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
        // Neighbours in index order.
        for (int word = 0; word < 2; ++word) {
            for (uint64_t left = within[i][word]; left; left &= left - 1) {
                const int j = 64 * word + __builtin_ctzll(left);
                const double dx = set.x[j] - set.x[i];
                const double dy = set.y[j] - set.y[i];
                MA_Neighbour& nb = st.neighbours[st.count++];
                nb.u = static_cast<int32_t>(dx * c + dy * sn);
                nb.v = static_cast<int32_t>(dy * c - dx * sn);
                nb.a = static_cast<int32_t>(100.0 * (static_cast<double>(set.angle[j]) - set.angle[i]));
                nb.index = j;
            }
        }
    }
    *outCount = count;
    return 0;
}

int32_t MA_intPairLocalStructures(MC_MatchWorkspace* ws, const MA_MatchSettings& s,
                                  const MC_LookupTables& tables)
{
    const int32_t columns = view_columns(ws);
    if (s.voteMethod == 0) {
        clear_votes(ws, bucket_probe_neighbours(ws), columns);
        MA_VoteScratch& sc = ws->voteScratch;
        for (int r = 0; r < matcher::kMaxMinutiae; ++r)
            sc.stamp[r] = -1;
        int32_t tick = 0;
        for (int vi = 0; vi < ws->viewStructureCount; ++vi) {
            const MA_LocalStructure& V = ws->viewStructures[vi];
            if (V.count > 0)
                vote_by_weights(ws, tables, V, &tick);
        }
        return 0;
    }
    int32_t rows = 0;
    for (int r = 0; r < ws->probeStructureCount; ++r)
        rows = std::max(rows, ws->probeStructures[r].centre + 1);
    clear_votes(ws, rows, columns);
    const int32_t area = static_cast<int32_t>(matcher::kPi * s.structureRadius * s.structureRadius);
    for (int vi = 0; vi < ws->viewStructureCount; ++vi) {
        const MA_LocalStructure& V = ws->viewStructures[vi];
        if (V.count == 0)
            continue;
        for (int ri = 0; ri < ws->probeStructureCount; ++ri) {
            const MA_LocalStructure& R = ws->probeStructures[ri];
            if (R.count == 0)
                continue;
            const int32_t hr = vote_by_chance(ws, s, V, R, area);
            if (hr < 0)
                return hr;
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
        // The first largest vote above the floor.
        int32_t bestProbe = -1;
        double best = floor;
        for (int i = 0; i < probeCount; ++i) {
            const double v = votes[i][j];
            if (v > best) {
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
