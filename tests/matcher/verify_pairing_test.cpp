// The matcher's fast paths against plain implementations of the same steps: the vote table
// (neighbour buckets), the greedy pairing (x buckets) and the overlap area (counted run by run
// through boxes of occupied cells) must come out bit for bit the same, ties and edges included.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "matcher/frame/context.h"
#include "matcher/configuration/context_settings.h"
#include "matcher/pairing/pairing.h"
#include "matcher/pairing/pairing_math.h"
#include "matcher/pairing/pairing_sets.h"
#include "matcher/pairing/pairing_trial.h"

namespace {

class draws {
public:
    explicit draws(uint32_t seed) : s_(seed) {}
    uint32_t next()
    {
        s_ = s_ * 1103515245u + 12345u;
        return (s_ >> 8) & 0xFFFFFF;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

private:
    uint32_t s_;
};

struct context_holder {
    // The default settings, with their lookup tables.
    context_holder() : context(new MC_Context)
    {
        EXPECT_EQ(MA_intInitContext(*context), 0);
        context->active_scalars = context->default_scalars;
        context->active_maps = context->default_maps;
        MA_finishSettingsApplication(*context);
    }
    MC_MatchWorkspace& ws() { return context->work; }
    MA_MatchSettings settings() const { return MA_intMatchSettings(context->active_scalars); }
    std::unique_ptr<MC_Context> context;
};

enum class layout { spread, lattice, flow };

// A minutiae set within `spread`: anywhere with any angle; on a lattice of 5 with angle 0 (equal
// distances, so many equal weights); or with angles that follow a smooth flow, as on a finger
// (many neighbours agree, so many weights count). `far` puts some far beyond the grid.
PF_FeatureRecord random_record(draws& d, int count, int spread, layout kind, bool far)
{
    PF_FeatureRecord r{};
    r.count = count;
    for (int i = 0; i < count; ++i) {
        PF_Minutia& m = r.minutiae[i];
        if (kind == layout::lattice) {
            m.x = 20 + 5 * d.below(spread / 5 + 1);
            m.y = 20 + 5 * d.below(spread / 5 + 1);
            m.angle = 0.0f;
        } else {
            m.x = d.below(spread);
            m.y = d.below(spread);
            const double flow = 0.9 * std::sin(m.x / 85.0) + 0.7 * std::cos(m.y / 60.0) + (d.below(2) ? 3.14159 : 0.0);
            m.angle = kind == layout::flow ? static_cast<float>(flow + d.below(11) * 0.02)
                                           : static_cast<float>(d.below(256) * 0.024543693 + 0.012271846);
        }
        if (far && d.below(8) == 0)
            m.x += 1023 * d.below(60);
        m.type = static_cast<uint8_t>(d.below(2) ? 0x40 : 0x20);
        m.value = 0.5f;
    }
    return r;
}

// A ragged map: a box of rows and columns with uneven edges and holes.
void random_map(draws& d, uint8_t (&map)[PF_MAP_BYTES])
{
    std::memset(map, 0, sizeof map);
    const int r0 = d.below(20), r1 = 30 + d.below(20), c0 = d.below(10), c1 = 20 + d.below(12);
    const int holes = d.below(4) == 0 ? 0 : d.below(40);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0 + d.below(3); c <= c1 - d.below(3); ++c)
            if (d.below(100) >= holes)
                PF_setMapCell(map, r, c);
}

// The local structures of both sets and their votes, the fast way.
void vote(context_holder& h, const MA_MatchSettings& s, const PF_FeatureRecord& probe, const PF_FeatureRecord& view)
{
    MC_MatchWorkspace& ws = h.ws();
    MA_intLoadSet(probe, &ws.probe);
    MA_intLoadSet(view, &ws.view);
    ASSERT_EQ(MA_intBuildLocalStructures(&ws, s, ws.probe, 0, &ws.probeStructureCount, ws.probeStructures), 0);
    ASSERT_EQ(MA_intBuildLocalStructures(&ws, s, ws.view, 0, &ws.viewStructureCount, ws.viewStructures), 0);
    ASSERT_EQ(MA_intPairLocalStructures(&ws, s, h.context->lookup), 0);
}

// Step 2 of the votes as it reads, one structure pair at a time.
void plain_votes(const MC_MatchWorkspace& ws, const MC_LookupTables& t, double (*votes)[matcher::kMaxMinutiae])
{
    std::memset(votes, 0, sizeof(double) * matcher::kMaxMinutiae * matcher::kMaxMinutiae);
    for (int vi = 0; vi < ws.viewStructureCount; ++vi) {
        const MA_LocalStructure& V = ws.viewStructures[vi];
        if (V.count == 0)
            continue;
        for (int ri = 0; ri < ws.probeStructureCount; ++ri) {
            const MA_LocalStructure& R = ws.probeStructures[ri];
            if (R.count == 0)
                continue;
            double kept[matcher::kMaxMinutiae] = {};
            int32_t keptView[matcher::kMaxMinutiae] = {};
            for (int k = 0; k < V.count; ++k) {
                const MA_Neighbour& nk = V.neighbours[k];
                double best = 0.0;
                int bestQ = -1;
                for (int q = 0; q < R.count; ++q) {
                    const MA_Neighbour& nq = R.neighbours[q];
                    const int64_t du = nq.u - nk.u, dv = nq.v - nk.v;
                    const int64_t s = du * du + dv * dv;
                    if (s >= 101)
                        continue;
                    double w = t.distance_weight[s];
                    if (w < best)
                        continue;
                    int32_t e = std::abs(nq.a - nk.a);
                    if (e > 628)
                        e -= 628;
                    if (e > 314)
                        e = 628 - e;
                    w *= e <= 127 ? t.angle_weight[e] : 0.0f;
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
                    votes[R.neighbours[q].index][keptView[q]] += sum * kept[q];
            votes[R.centre][V.centre] += sum;
        }
    }
}

TEST(verify_pairing, vote_table_is_the_sum_over_structure_pairs_bit_for_bit)
{
    context_holder h;
    MC_MatchWorkspace& ws = h.ws();
    const MA_MatchSettings s = h.settings();
    std::vector<double> expected(matcher::kMaxMinutiae * matcher::kMaxMinutiae);
    auto* plain = reinterpret_cast<double(*)[matcher::kMaxMinutiae]>(expected.data());
    draws d(7);
    int voted = 0;
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const layout kind = static_cast<layout>(round % 3);
        const int spread = round % 4 == 0 ? 90 : 300;  // dense sets: up to 75 neighbours each
        const PF_FeatureRecord probe = random_record(d, 2 + d.below(75), spread, kind, round % 5 == 0);
        PF_FeatureRecord view = random_record(d, 2 + d.below(75), spread, kind, round % 7 == 0);
        if (round % 2)  // a view that shares most of the probe, a little moved: strong votes
            for (int i = 0; i < view.count && i < probe.count; ++i)
                if (d.below(4)) {
                    view.minutiae[i] = probe.minutiae[i];
                    view.minutiae[i].x += d.below(3) - 1;
                    view.minutiae[i].y += d.below(3) - 1;
                }
        ASSERT_NO_FATAL_FAILURE(vote(h, s, probe, view));
        plain_votes(ws, h.context->lookup, plain);
        EXPECT_EQ(std::memcmp(ws.votes, plain, sizeof ws.votes), 0);
        for (int i = 0; i < matcher::kMaxMinutiae * matcher::kMaxMinutiae; ++i)
            voted += expected[i] != 0.0;
    }
    EXPECT_GT(voted, 150 * 200);  // the sets voted plenty, so the tables were compared
}

// The votes of MC_10 != 0 as they read: each structure pair's vote is the chance score of its
// neighbours paired under the tolerances (each probe neighbour with the first free view
// neighbour within them), over the area pi MC_16^2 (whole units) with the learned value 0.7.
void plain_chance_votes(const MC_MatchWorkspace& ws, const MA_MatchSettings& s,
                        double (*votes)[matcher::kMaxMinutiae])
{
    std::memset(votes, 0, sizeof(double) * matcher::kMaxMinutiae * matcher::kMaxMinutiae);
    const int32_t area = static_cast<int32_t>(matcher::kPi * s.structureRadius * s.structureRadius);
    const double tol = s.distanceTolerance;
    for (int vi = 0; vi < ws.viewStructureCount; ++vi) {
        const MA_LocalStructure& V = ws.viewStructures[vi];
        for (int ri = 0; ri < ws.probeStructureCount; ++ri) {
            const MA_LocalStructure& R = ws.probeStructures[ri];
            if (V.count == 0 || R.count == 0)
                continue;
            bool taken[matcher::kMaxMinutiae] = {};
            int32_t pairs = 0;
            for (int q = 0; q < R.count; ++q) {
                for (int k = 0; k < V.count; ++k) {
                    const double du = R.neighbours[q].u - V.neighbours[k].u;
                    const double dv = R.neighbours[q].v - V.neighbours[k].v;
                    if (taken[k] || std::fabs(du) > tol || std::fabs(dv) > tol || du * du + dv * dv > tol * tol)
                        continue;
                    if (!(std::cos((R.neighbours[q].a - V.neighbours[k].a) / 100.0) >
                          std::cos(s.angleToleranceDeg * matcher::kPi / 180.0)))
                        continue;
                    taken[k] = true;
                    ++pairs;
                    break;
                }
            }
            float score = 0;
            ASSERT_EQ(AL_scoreCorrespondences(s.distanceTolerance, s.angleToleranceDeg, pairs, V.count, R.count, area,
                                              0.7f, &score),
                      0);
            votes[R.centre][V.centre] = score;
        }
    }
}

TEST(verify_pairing, chance_score_votes_pair_the_neighbours_of_each_structure_pair)
{
    context_holder h;
    MC_MatchWorkspace& ws = h.ws();
    MA_MatchSettings s = h.settings();
    s.voteMethod = 1;
    std::vector<double> expected(matcher::kMaxMinutiae * matcher::kMaxMinutiae);
    auto* plain = reinterpret_cast<double(*)[matcher::kMaxMinutiae]>(expected.data());
    draws d(23);
    int positive = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const PF_FeatureRecord probe = random_record(d, 2 + d.below(40), 200, layout::flow, false);
        PF_FeatureRecord view = probe;
        for (int i = 0; i < view.count; ++i) {
            view.minutiae[i].x += d.below(5) - 2;
            view.minutiae[i].y += d.below(5) - 2;
        }
        ASSERT_NO_FATAL_FAILURE(vote(h, s, probe, view));
        plain_chance_votes(ws, s, plain);
        EXPECT_EQ(std::memcmp(ws.votes, plain, sizeof ws.votes), 0);
        for (double v : expected)
            positive += v > 0;
    }
    EXPECT_GT(positive, 30 * 20);  // many structure pairs matched, so the votes were compared
}

// Step 6a as it reads: for each probe minutia in order, the first free view minutia in order
// within the tolerances.
void plain_pairs(const MA_OverlapList& probe, const MA_OverlapList& view, int probeSeed, int viewSeed, float distance,
                 float angleDeg, MA_PairList* pairs)
{
    bool taken[matcher::kMaxOverlap] = {};
    pairs->count = 0;
    const bool seeded = probeSeed >= 0 && probeSeed < probe.count && viewSeed >= 0 && viewSeed < view.count;
    if (seeded) {
        pairs->probe[0] = probeSeed;
        pairs->view[0] = viewSeed;
        pairs->count = 1;
        taken[viewSeed] = true;
    }
    const double tol = distance;
    const double cosTol = std::cos(static_cast<double>(angleDeg) * matcher::kPi / 180.0);
    for (int p = 0; p < probe.count; ++p) {
        if (seeded && p == probeSeed)
            continue;
        for (int v = 0; v < view.count; ++v) {
            if (taken[v])
                continue;
            const double dx = static_cast<double>(probe.x[p]) - view.x[v];
            const double dy = static_cast<double>(probe.y[p]) - view.y[v];
            if (dx > tol || dx < -tol || dy > tol || dy < -tol || dx * dx + dy * dy > tol * tol)
                continue;
            if (!(probe.cosAngle[p] * view.cosAngle[v] + probe.sinAngle[p] * view.sinAngle[v] > cosTol))
                continue;
            taken[v] = true;
            pairs->probe[pairs->count] = p;
            pairs->view[pairs->count] = v;
            ++pairs->count;
            break;
        }
    }
}

// Positions within `spread` around 0 and a few directions, so that many minutiae lie within the
// tolerances of several others; `angles` receives the directions.
void random_list(draws& d, int count, int spread, MA_OverlapList* list, double* angles)
{
    list->count = count;
    for (int i = 0; i < count; ++i) {
        list->index[i] = i;
        list->x[i] = d.below(spread) - spread / 2;
        list->y[i] = d.below(spread) - spread / 2;
        if (d.below(20) == 0)
            list->x[i] += 600 + d.below(4000);  // far out along x (a seed may lie anywhere)
        angles[i] = d.below(3) * 0.1 + d.below(2) * 0.0123;
        list->cosAngle[i] = std::cos(angles[i]);
        list->sinAngle[i] = std::sin(angles[i]);
    }
}

// The view-side cost of a pair as it reads: squared distance + the integer part of
// 1182 sin^2(angle difference).
int32_t plain_view_cost(const MA_OverlapList& probe, const double* probeAngles, int p, const MA_OverlapList& view,
                        const double* viewAngles, int v)
{
    const int32_t dx = probe.x[p] - view.x[v], dy = probe.y[p] - view.y[v];
    const double s = std::sin(probeAngles[p] - viewAngles[v]);
    return dx * dx + dy * dy + static_cast<int32_t>(1182.0 * s * s);
}

TEST(verify_pairing, greedy_pairing_takes_the_first_free_view_minutia_in_order)
{
    const float kTolerances[][2] = {{6.0f, 10.0f}, {6.5f, 25.0f}, {3.0f, 5.0f}, {0.0f, 10.0f}, {40.0f, 90.0f}};
    draws d(11);
    int paired = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        MA_OverlapList probe, view;
        double probeAngles[matcher::kMaxOverlap], viewAngles[matcher::kMaxOverlap];
        const int spread = round % 3 == 0 ? 400 : (round % 3 == 1 ? 100 : 40);  // crowded: many candidates
        random_list(d, d.below(77), spread, &probe, probeAngles);
        random_list(d, d.below(77), spread, &view, viewAngles);
        const int probeSeed = probe.count ? d.below(probe.count + 1) - 1 : -1;
        const int viewSeed = view.count ? d.below(view.count + 1) - 1 : -1;
        const float* t = kTolerances[round % 5];
        MA_PairList fast, plain;
        int32_t costs[matcher::kMaxMinutiae];
        ASSERT_EQ(AL_pairMinutiae(probe, view, probeSeed, viewSeed, t[0], t[1], &fast, costs), 0);
        plain_pairs(probe, view, probeSeed, viewSeed, t[0], t[1], &plain);
        ASSERT_EQ(fast.count, plain.count);
        paired += plain.count;
        for (int k = 0; k < plain.count; ++k) {
            EXPECT_EQ(fast.probe[k], plain.probe[k]);
            EXPECT_EQ(fast.view[k], plain.view[k]);
            EXPECT_EQ(costs[k], plain_view_cost(probe, probeAngles, plain.probe[k], view, viewAngles, plain.view[k]));
        }
    }
    EXPECT_GT(paired, 400 * 5);  // the lists paired plenty, so the pairs were compared
}

TEST(verify_pairing, view_side_cost_is_squared_distance_and_1182_sin_squared)
{
    const double degree = matcher::kPi / 180.0;
    struct cost_case {
        int px, py;
        double probeDeg;
        int vx, vy;
        double viewDeg;
        int32_t cost;
    } const kCases[] = {
        {3, 4, 10, 0, 0, 0, 60},        // 25 + 1182 sin^2(10 deg) = 25 + 35.64
        {1, 0, 35, 0, 0, 40, 9},        // 1 + 1182 sin^2(5 deg) = 1 + 8.98
        {-2, -2, 350, 0, 0, 2, 59},     // 12 degrees across 0: 8 + 1182 sin^2(12 deg) = 8 + 51.09
        {0, 0, 90, 0, 0, 90, 0},
    };
    for (const cost_case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py << " " << c.probeDeg << " / " << c.viewDeg);
        MA_OverlapList probe{}, view{};
        probe.count = view.count = 1;
        probe.x[0] = c.px;
        probe.y[0] = c.py;
        probe.cosAngle[0] = std::cos(c.probeDeg * degree);
        probe.sinAngle[0] = std::sin(c.probeDeg * degree);
        view.x[0] = c.vx;
        view.y[0] = c.vy;
        view.cosAngle[0] = std::cos(c.viewDeg * degree);
        view.sinAngle[0] = std::sin(c.viewDeg * degree);
        MA_PairList pairs;
        int32_t cost = -7;
        ASSERT_EQ(AL_pairMinutiae(probe, view, -1, -1, 6.0f, 15.0f, &pairs, &cost), 0);
        ASSERT_EQ(pairs.count, 1);
        EXPECT_EQ(cost, c.cost);
    }
}

// The overlap area of an alignment cell by cell: each occupied view cell's centre carried as a
// minutia there is carried, relative to the view seed, turned by the seed rotation and rounded
// half up, mapped by the matrix and rounded half up, moved onto the probe seed, and counted when
// it falls inside the grid on an occupied probe cell.
int32_t plain_overlap_area(const MA_SetData& view, const MA_SetData& probe, int vs, int ps, const MA_Matrix& m)
{
    double r = static_cast<double>(probe.angle[ps]) - view.angle[vs];
    while (r > matcher::kPi)
        r -= 2.0 * matcher::kPi;
    while (r <= -matcher::kPi)
        r += 2.0 * matcher::kPi;
    const double c = std::cos(r), s = std::sin(r);
    int32_t cells = 0;
    for (int row = 0; row < PF_MAP_ROWS; ++row) {
        for (int col = 0; col < PF_MAP_COLUMNS; ++col) {
            if (!PF_mapCell(view.occupancy, row, col))
                continue;
            const double rx = row * 8 + 4 - view.x[vs];
            const double ry = col * 8 + 4 - view.y[vs];
            const double tx = std::floor(rx * c - ry * s + 0.5);
            const double ty = std::floor(rx * s + ry * c + 0.5);
            const double x = std::floor(tx * m.a + ty * m.c + 0.5) + probe.x[ps];
            const double y = std::floor(tx * m.b + ty * m.d + 0.5) + probe.y[ps];
            if (x >= 0 && x < 400 && y >= 0 && y < 250 &&
                PF_mapCell(probe.occupancy, static_cast<int>(x) / 8, static_cast<int>(y) / 8))
                ++cells;
        }
    }
    return cells * 64;
}

TEST(verify_pairing, overlap_area_counts_every_view_cell_on_an_occupied_probe_cell)
{
    context_holder h;
    MC_MatchWorkspace& ws = h.ws();
    const MA_MatchSettings s = h.settings();
    draws d(5);
    int overlapping = 0;
    // Many rounds: a position that the fast path would get one pixel off lies close to a half,
    // which only about one alignment in ten thousand meets.
    for (int round = 0; round < 20000; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        PF_FeatureRecord view = random_record(d, 2 + d.below(40), 400, layout::spread, false);
        PF_FeatureRecord probe = random_record(d, 2 + d.below(40), 400, layout::spread, round % 9 == 0);
        for (PF_FeatureRecord* r : {&view, &probe}) {
            for (int i = 0; i < r->count; ++i)
                r->minutiae[i].y %= 250;
            if (round % 6 == 0)  // a full map
                std::memset(r->occupancy, 0xFF, sizeof r->occupancy);
            else
                random_map(d, r->occupancy);
        }
        MA_intLoadSet(view, &ws.view);
        MA_intLoadSet(probe, &ws.probe);
        const int vs = d.below(view.count), ps = d.below(probe.count);
        MA_Matrix m = {1.0f, 0.0f, 0.0f, 1.0f};
        if (round % 2) {  // a refined alignment: a small turn and scale
            const double a = (d.below(200) - 100) * 0.001, k = 1.0 + (d.below(200) - 100) * 0.0009;
            m = {static_cast<float>(k * std::cos(a)), static_cast<float>(k * std::sin(a)),
                 static_cast<float>(-k * std::sin(a)), static_cast<float>(k * std::cos(a))};
        }
        MC_MatchResult result;
        ASSERT_EQ(MC_intScoreAlignment(&ws, s, vs, ps, m, 0.5f, 1, &result, nullptr), 0);
        const int32_t expected = plain_overlap_area(ws.view, ws.probe, vs, ps, m);
        EXPECT_EQ(result.overlapArea, expected);
        EXPECT_EQ(result.noAlignment, expected > 0 ? 0 : 1);
        overlapping += expected > 0;
    }
    EXPECT_GT(overlapping, 10000);  // most rounds overlap, so the counts were compared
}

// The seed rotation as it reads: probe seed angle minus view seed angle, in (-pi, pi].
double seed_rotation(const MC_MatchWorkspace& ws, int vs, int ps)
{
    double r = static_cast<double>(ws.probe.angle[ps]) - ws.view.angle[vs];
    while (r > matcher::kPi)
        r -= 2.0 * matcher::kPi;
    while (r <= -matcher::kPi)
        r += 2.0 * matcher::kPi;
    return r;
}

// The bound that lets the search pass over a seed before its overlap area is never below the
// area, and for a probe map that fills its box it is the area itself, but for cells whose
// centres fall all but exactly on the box's edge.
TEST(verify_pairing, overlap_area_bound_is_never_below_the_area)
{
    context_holder h;
    MC_MatchWorkspace& ws = h.ws();
    draws d(23);
    int boxed = 0, exact = 0;
    for (int round = 0; round < 20000; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        PF_FeatureRecord view = random_record(d, 2 + d.below(40), 400, layout::spread, false);
        PF_FeatureRecord probe = random_record(d, 2 + d.below(40), 400, layout::spread, round % 9 == 0);
        const bool filled = round % 3 == 0;
        for (PF_FeatureRecord* r : {&view, &probe}) {
            for (int i = 0; i < r->count; ++i)
                r->minutiae[i].y %= 250;
            random_map(d, r->occupancy);
        }
        if (filled) {  // a box of the probe grid, every cell of it occupied
            std::memset(probe.occupancy, 0, sizeof probe.occupancy);
            const int r0 = d.below(25), r1 = r0 + d.below(25), c0 = d.below(16), c1 = c0 + d.below(16);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    PF_setMapCell(probe.occupancy, r, c);
        }
        MA_intLoadSet(view, &ws.view);
        MA_intLoadSet(probe, &ws.probe);
        const int vs = d.below(view.count), ps = d.below(probe.count);
        const double rotation = seed_rotation(ws, vs, ps);
        const int32_t area = plain_overlap_area(ws.view, ws.probe, vs, ps, MA_Matrix{1.0f, 0.0f, 0.0f, 1.0f});
        const int32_t bound = AL_overlapAreaBound(ws.view, ws.probe, vs, ps, rotation);
        EXPECT_GE(bound, area);
        if (filled && area > 0) {
            ++boxed;
            exact += bound == area;
        }
    }
    EXPECT_GT(boxed, 2000);
    EXPECT_GT(exact, boxed * 99 / 100);
}

// A seed's first pairing counted through the probe's proximity map gives the overlap lists and
// the greedy pairs that the lists and AL_pairMinutiae give, also where many minutiae crowd
// within the tolerances of one another (a lattice with one angle: ties everywhere).
TEST(verify_pairing, counted_trial_gives_the_lists_and_pairs_of_the_greedy_pairing)
{
    context_holder h;
    MC_MatchWorkspace& ws = h.ws();
    const float kTolerances[][2] = {{6.0f, 10.0f}, {0.5f, 10.0f}, {3.5f, 30.0f}, {12.0f, 90.0f}, {24.0f, 180.0f}};
    const layout kLayouts[] = {layout::spread, layout::lattice, layout::flow};
    draws d(31);
    int paired = 0;
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        MA_MatchSettings s = h.settings();
        s.iterativeRefine = 0;  // the first pairing is the trial's
        s.maxSeedRotationDeg = 360.0f;
        s.minOverlapArea = 0.0f;
        s.minOverlapFraction = 0.0f;
        s.distanceTolerance = kTolerances[round % 5][0];
        s.angleToleranceDeg = kTolerances[round % 5][1];
        const layout kind = kLayouts[round % 3];
        const int spread = kind == layout::lattice ? 60 : 300;
        PF_FeatureRecord view = random_record(d, 2 + d.below(60), spread, kind, false);
        PF_FeatureRecord probe = random_record(d, 2 + d.below(60), spread, kind, round % 7 == 0);
        for (PF_FeatureRecord* r : {&view, &probe}) {
            for (int i = 0; i < r->count; ++i)
                r->minutiae[i].y %= 250;
            if (round % 4 == 0)
                random_map(d, r->occupancy);
            else
                std::memset(r->occupancy, 0xFF, sizeof r->occupancy);
        }
        MA_intLoadSet(view, &ws.view);
        MA_intLoadSet(probe, &ws.probe);
        const MC_Seed seed{d.below(probe.count), d.below(view.count), 1.0f};
        MC_SeedAlignment trial;
        ASSERT_EQ(MC_intAlignFromSeed(&ws, s, seed, 0.5f, 1, &trial), 0);
        if (!trial.aligned)
            continue;
        const MA_OverlapList viewList = ws.viewList[0], probeList = ws.probeList[0];
        const MA_PairList pairs = ws.pairList[0];

        const double rotation = seed_rotation(ws, seed.view, seed.probe);
        const double c = std::cos(rotation), sn = std::sin(rotation);
        const MA_Frame f = MA_intMakeFrame(ws.view, ws.probe, seed.view, seed.probe, c, sn, MA_Matrix{1, 0, 0, 1});
        ASSERT_TRUE(MA_intMakeProbeProximity(&ws, s.distanceTolerance));
        MA_intCountSeedTrial(&ws, f, seed.view, seed.probe, c, sn, s.distanceTolerance,
                             std::cos(static_cast<double>(s.angleToleranceDeg) * matcher::kPi / 180.0));
        MA_intCountProbeOverlap(&ws, f, seed.probe);
        EXPECT_EQ(ws.seedCounts.viewOverlap, viewList.count);
        EXPECT_EQ(ws.seedCounts.probeOverlap, probeList.count);
        ASSERT_EQ(ws.seedCounts.pairCount, pairs.count);
        int32_t viewSeedPos = -1, probeSeedPos = -1;
        MA_intListSeedTrial(&ws, f, seed.view, seed.probe, c, sn, &viewSeedPos, &probeSeedPos);
        const MA_OverlapList* lists[][2] = {{&viewList, &ws.viewList[0]}, {&probeList, &ws.probeList[0]}};
        for (const auto& pair : lists) {
            const MA_OverlapList& plain = *pair[0];
            const MA_OverlapList& counted = *pair[1];
            ASSERT_EQ(counted.count, plain.count);
            for (int k = 0; k < plain.count; ++k) {
                EXPECT_EQ(counted.index[k], plain.index[k]);
                EXPECT_EQ(counted.x[k], plain.x[k]);
                EXPECT_EQ(counted.y[k], plain.y[k]);
                EXPECT_EQ(std::memcmp(&counted.cosAngle[k], &plain.cosAngle[k], sizeof(double)), 0);
                EXPECT_EQ(std::memcmp(&counted.sinAngle[k], &plain.sinAngle[k], sizeof(double)), 0);
            }
        }
        for (int k = 0; k < pairs.count; ++k) {
            EXPECT_EQ(ws.pairList[0].probe[k], pairs.probe[k]);
            EXPECT_EQ(ws.pairList[0].view[k], pairs.view[k]);
        }
        paired += pairs.count - 1;
    }
    EXPECT_GT(paired, 3000);  // plenty of pairs beside the seeds, so the greedy choices were compared
}

}  // namespace

namespace {

// Step 4 of the search as it reads: every seed aligned in turn (pre-check, pairing, quick score),
// a full scoring whenever the quick score beats the best full score (or for the first alignment).
void plain_search(MC_MatchWorkspace& ws, const MA_MatchSettings& s, float learned, int32_t stage,
                  MC_MatchResult* result, MC_AlignmentRecord* alignment)
{
    MC_intClearMatchResult(result);
    MC_intClearAlignmentRecord(alignment);
    bool aligned = false, scored = false;
    for (int k = 0; k < ws.seedCount; ++k) {
        if (ws.seeds[k].probe < 0)
            continue;
        MC_SeedAlignment trial;
        ASSERT_EQ(MC_intAlignFromSeed(&ws, s, ws.seeds[k], learned, stage, &trial), 0);
        if (!trial.aligned)
            continue;
        aligned = true;
        if (!scored || trial.quickScore > result->score) {
            ASSERT_EQ(MC_intScoreAlignment(&ws, s, ws.seeds[k].view, ws.seeds[k].probe, trial.matrix, learned, stage,
                                           result, alignment),
                      0);
            scored = true;
        }
    }
    if (aligned)
        result->noAlignment = 0;
}

}  // namespace

// The search passes over seeds that cannot win and reuses what a seed's trial found: its best
// alignment, score and record are those of the plain search, bit for bit, for mated and unrelated
// sets, with and without refinement, under tight final pairs and in the per-minutia stage.
TEST(verify_pairing, search_finds_the_alignment_of_the_plain_search_bit_for_bit)
{
    context_holder h;
    MC_MatchWorkspace& ws = h.ws();
    draws d(11);
    int aligned = 0, refined = 0;
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        MA_MatchSettings s = h.settings();
        const int variant = round % 4;
        s.iterativeRefine = variant != 1;
        s.tightFinalPairs = variant == 2;
        const int32_t stage = variant == 3 ? 2 : 1;
        const float learned = round % 5 == 0 ? 0.95f : 0.5f;
        PF_FeatureRecord probe = random_record(d, 8 + d.below(60), 300, layout::flow, false);
        PF_FeatureRecord view = random_record(d, 8 + d.below(60), 300, layout::flow, false);
        if (round % 2)  // the same finger, a little turned and moved, some minutiae lost
            for (int i = 0; i < view.count && i < probe.count; ++i)
                if (d.below(5)) {
                    view.minutiae[i] = probe.minutiae[i];
                    view.minutiae[i].x += 3 + d.below(3) - 1;
                    view.minutiae[i].y += d.below(3) - 1 - view.minutiae[i].x / 40;
                }
        for (PF_FeatureRecord* r : {&view, &probe}) {
            for (int i = 0; i < r->count; ++i) {
                r->minutiae[i].y %= 250;
                r->minutiae[i].value = 0.05f + 0.9f * static_cast<float>(d.below(1000)) / 1000.0f;
            }
            random_map(d, r->occupancy);
            for (int i = 0; i < r->count; ++i)
                if (r->minutiae[i].x < 400)
                    PF_setMapCell(r->occupancy, r->minutiae[i].x / 8, r->minutiae[i].y / 8);
        }
        view.flags = stage == 2 ? (PF_REC_VERSION | PF_REC_MINUTIA_VALUES) : 0;
        ASSERT_NO_FATAL_FAILURE(vote(h, s, probe, view));
        ASSERT_EQ(MC_intBuildSeedList(s, ws.probeStructureCount, 0, ws.view, ws.votes, ws.seeds, &ws.seedCount), 0);

        MC_MatchResult expected, found;
        MC_AlignmentRecord expectedRecord, foundRecord;
        ASSERT_NO_FATAL_FAILURE(plain_search(ws, s, learned, stage, &expected, &expectedRecord));
        ASSERT_EQ(MC_intSearchBestAlignment(&ws, &foundRecord, &found, s, learned, stage, 1000000.0f), 0);
        EXPECT_EQ(std::memcmp(&found, &expected, sizeof found), 0)
            << "score " << found.score << " (plain " << expected.score << "), seeds " << found.viewSeed << "/"
            << found.probeSeed << " (plain " << expected.viewSeed << "/" << expected.probeSeed << ")";
        EXPECT_EQ(std::memcmp(&foundRecord, &expectedRecord, sizeof foundRecord), 0);
        aligned += expected.noAlignment == 0;
        refined += !(expectedRecord.matrix.a == 1.0f && expectedRecord.matrix.b == 0.0f &&
                     expectedRecord.matrix.c == 0.0f && expectedRecord.matrix.d == 1.0f);
    }
    EXPECT_GT(aligned, 400);  // most rounds found an alignment, so the searches were compared
    EXPECT_GT(refined, 50);   // and many of them a refined one
}
