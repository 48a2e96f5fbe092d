// Aligning a probe with a view from a seed pair: the least-squares transform and its check, the
// refinement loop, and the settings that steer it (MC_9, MC_12, MC_13, MC_21, MC_23, MC_24).
#include <cmath>
#include <cstring>
#include <vector>

#include "core_context.h"
#include "matcher/pairing/pairing.h"
#include "matcher/pairing/pairing_sets.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct spot {
    int x, y;
};

// A set of minutiae at the given places, all with one direction, on a fully occupied map.
void load_set(const std::vector<spot>& spots, float angle, MA_SetData* set)
{
    PF_FeatureRecord r{};
    r.count = static_cast<int32_t>(spots.size());
    for (size_t i = 0; i < spots.size(); ++i) {
        r.minutiae[i].x = spots[i].x;
        r.minutiae[i].y = spots[i].y;
        r.minutiae[i].angle = angle;
        r.minutiae[i].type = 0x40;
        r.minutiae[i].value = 0.5f;
    }
    std::memset(r.occupancy, 0xFF, sizeof r.occupancy);
    MA_intLoadSet(r, set);
}

// Twelve minutiae around a seed at (200, 120), at least 20 apart.
std::vector<spot> view_spots()
{
    return {{200, 120}, {160, 90},  {240, 90},  {160, 150}, {240, 150}, {200, 70},
            {200, 170}, {150, 120}, {250, 120}, {225, 105}, {175, 140}, {215, 160}};
}

// The same scaled about the seed.
std::vector<spot> scaled(const std::vector<spot>& spots, double k)
{
    std::vector<spot> out;
    for (const spot& s : spots)
        out.push_back({200 + static_cast<int>(std::lround(k * (s.x - 200))),
                       120 + static_cast<int>(std::lround(k * (s.y - 120)))});
    return out;
}

// Least squares without translation as it reads, from source to target points.
MA_Matrix plain_estimate(const std::vector<spot>& source, const std::vector<spot>& target)
{
    double sxx = 0, sxy = 0, syy = 0;
    for (const spot& p : source) {
        sxx += static_cast<double>(p.x) * p.x;
        sxy += static_cast<double>(p.x) * p.y;
        syy += static_cast<double>(p.y) * p.y;
    }
    const double det = sxx * syy - sxy * sxy;
    double a = 0, b = 0, c = 0, d = 0;
    for (size_t i = 0; i < source.size(); ++i) {
        const double w = (syy * source[i].x - sxy * source[i].y) / det;
        const double w2 = (sxx * source[i].y - sxy * source[i].x) / det;
        a += target[i].x * w;
        b += target[i].y * w;
        c += target[i].x * w2;
        d += target[i].y * w2;
    }
    return {static_cast<float>(a), static_cast<float>(b), static_cast<float>(c), static_cast<float>(d)};
}

std::vector<spot> relative(const std::vector<spot>& spots)
{
    std::vector<spot> out;
    for (const spot& s : spots)
        out.push_back({s.x - 200, s.y - 120});
    return out;
}

void expect_matrix(const MA_Matrix& m, const MA_Matrix& expected)
{
    EXPECT_FLOAT_EQ(m.a, expected.a);
    EXPECT_FLOAT_EQ(m.b, expected.b);
    EXPECT_FLOAT_EQ(m.c, expected.c);
    EXPECT_FLOAT_EQ(m.d, expected.d);
}

bool is_identity(const MA_Matrix& m) { return m.a == 1.0f && m.b == 0.0f && m.c == 0.0f && m.d == 1.0f; }

TEST(Transform, LeastSquaresWorkedExample)
{
    // Sxx = Syy = 2, Sxy = 1, D = 3: a = d = 4/3, b = c = 1/3.
    const int32_t sx[] = {1, 0, 1}, sy[] = {0, 1, 1}, tx[] = {1, 0, 2}, ty[] = {0, 1, 2};
    MA_Matrix m{};
    int found = 0;
    ASSERT_EQ(AL_estimateTransform(3, sx, sy, tx, ty, &m, &found), 0);
    EXPECT_EQ(found, 1);
    EXPECT_FLOAT_EQ(m.a, 4.0f / 3);
    EXPECT_FLOAT_EQ(m.b, 1.0f / 3);
    EXPECT_FLOAT_EQ(m.c, 1.0f / 3);
    EXPECT_FLOAT_EQ(m.d, 4.0f / 3);

    // Exact images under a quarter turn, (x, y) -> (-y, x): a = 0, b = 1, c = -1, d = 0.
    const int32_t qx[] = {10, 0, 10, -7}, qy[] = {0, 10, 10, 3};
    int32_t ux[4], uy[4];
    for (int i = 0; i < 4; ++i) {
        ux[i] = -qy[i];
        uy[i] = qx[i];
    }
    ASSERT_EQ(AL_estimateTransform(4, qx, qy, ux, uy, &m, &found), 0);
    EXPECT_EQ(found, 1);
    EXPECT_NEAR(m.a, 0.0f, 1e-6);
    EXPECT_NEAR(m.b, 1.0f, 1e-6);
    EXPECT_NEAR(m.c, -1.0f, 1e-6);
    EXPECT_NEAR(m.d, 0.0f, 1e-6);
}

TEST(Transform, SingularSystemsAndPairCounts)
{
    // All source points on one line through the origin: D = 0, no matrix.
    const int32_t lx[] = {10, 20, -30}, ly[] = {5, 10, -15};
    MA_Matrix m{7, 7, 7, 7};
    int found = 1;
    ASSERT_EQ(AL_estimateTransform(3, lx, ly, lx, ly, &m, &found), 0);
    EXPECT_EQ(found, 0);
    int32_t many[77] = {};
    EXPECT_EQ(AL_estimateTransform(2, lx, ly, lx, ly, &m, &found), MC_E_INTERNAL);
    EXPECT_EQ(AL_estimateTransform(77, many, many, many, many, &m, &found), MC_E_INTERNAL);
}

// The check passes a matrix whose singular values lie in [1 - t, 1 + t]; with t = 0.25 (exact in
// binary) the edges 0.75 and 1.25 themselves pass.
TEST(Transform, CheckKeepsSingularValuesWithinTheTolerance)
{
    const float t = 0.25f;
    const float c30 = static_cast<float>(std::cos(kPi / 6)), s30 = static_cast<float>(std::sin(kPi / 6));
    struct check_case {
        const char* what;
        MA_Matrix m;
        bool passes;
    } const kCases[] = {
        {"identity", {1, 0, 0, 1}, true},
        {"a turn of 30 degrees", {c30, s30, -s30, c30}, true},
        {"scale 1.25, the upper edge", {1.25f, 0, 0, 1.25f}, true},
        {"scale just above 1.25", {std::nextafter(1.25f, 2.0f), 0, 0, 1.25f}, false},
        {"scale 0.75, the lower edge", {0.75f, 0, 0, 0.75f}, true},
        {"scale just below 0.75", {0.75f, 0, 0, std::nextafter(0.75f, 0.0f)}, false},
        {"singular values 1.2 and 0.9", {1.2f, 0, 0, 0.9f}, true},
        {"1.3 and 1: the sum of squares alone would pass", {1.3f, 0, 0, 1.0f}, false},
        {"0.7 and 1", {0.7f, 0, 0, 1.0f}, false},
        {"a shear (1.28 and 0.78)", {1, 0, 0.5f, 1}, false},
        {"a mirror keeps its singular values", {1, 0, 0, -1}, true},
    };
    for (const check_case& c : kCases)
        EXPECT_EQ(AL_checkTransform(c.m, t), c.passes) << c.what;
}

class seed_alignment : public ::testing::Test {
protected:
    void align(const std::vector<spot>& view, const std::vector<spot>& probe, MC_SeedAlignment* out,
               int32_t stage = 1)
    {
        load_set(view, 0.3f, &ws().view);
        load_set(probe, 0.3f, &ws().probe);
        const MC_Seed seed{0, 0, 1.0f};
        ASSERT_EQ(MC_intAlignFromSeed(&ws(), MA_intMatchSettings(context->active_scalars), seed, 0.5f, stage, out), 0);
    }
    MC_MatchWorkspace& ws() { return context->work; }
    std::unique_ptr<MC_Context> context = default_context();
};

// A probe 2 % larger: every minutia pairs at once; the refined matrix pairs them all again, and on
// an equal pair count the new matrix is taken and the refinement stops.
TEST_F(seed_alignment, EqualPairCountTakesTheNewMatrixAndStops)
{
    const std::vector<spot> view = view_spots(), probe = scaled(view, 1.02);
    MC_SeedAlignment a;
    align(view, probe, &a);
    ASSERT_TRUE(a.aligned);
    EXPECT_EQ(a.pairs, 12);
    EXPECT_FALSE(is_identity(a.matrix));
    expect_matrix(a.matrix, plain_estimate(relative(view), relative(probe)));

    context->active_scalars.MC_12 = 0;  // no refinement: the pairs as they lie after the turn
    align(view, probe, &a);
    ASSERT_TRUE(a.aligned);
    EXPECT_EQ(a.pairs, 12);
    EXPECT_TRUE(is_identity(a.matrix));
}

// A probe 12 % larger: only the minutiae near the seed pair at first. With MC_13 = 0.1 the
// estimated matrix fails the check and the first pairs stand; with 0.15 it passes, pairs more,
// and the refinement goes on until the count no longer grows.
TEST_F(seed_alignment, LargerPairCountGoesOnWhileTheCheckPasses)
{
    const std::vector<spot> view = view_spots(), probe = scaled(view, 1.12);
    MC_SeedAlignment a;
    align(view, probe, &a);
    ASSERT_TRUE(a.aligned);
    EXPECT_TRUE(is_identity(a.matrix));
    const int32_t first = a.pairs;
    EXPECT_LT(first, 12);
    EXPECT_GE(first, 3);

    context->active_scalars.MC_13 = 0.15f;
    align(view, probe, &a);
    ASSERT_TRUE(a.aligned);
    EXPECT_EQ(a.pairs, 12);
    expect_matrix(a.matrix, plain_estimate(relative(view), relative(probe)));
}

TEST_F(seed_alignment, SingularSystemEndsTheRefinementWithThePairsFound)
{
    // Seven minutiae on a line through the seed: D = 0 for every subset of pairs.
    std::vector<spot> line;
    for (int k = -3; k <= 3; ++k)
        line.push_back({200 + 10 * k, 120 + 5 * k});
    std::swap(line[0], line[3]);  // the seed first
    MC_SeedAlignment a;
    align(line, line, &a);
    ASSERT_TRUE(a.aligned);
    EXPECT_EQ(a.pairs, 7);
    EXPECT_TRUE(is_identity(a.matrix));
}

// MC_9: the quick score counts the final pairs under half the distance and angle tolerances.
TEST_F(seed_alignment, TightFinalPairsUseHalfTolerances)
{
    const std::vector<spot> view = view_spots();
    std::vector<spot> probe = view;
    for (size_t i = 1; i < probe.size(); i += 2)
        probe[i].x += 4;  // within 6, not within 3
    context->active_scalars.MC_12 = 0;
    MC_SeedAlignment loose, tight;
    align(view, probe, &loose);
    ASSERT_TRUE(loose.aligned);
    EXPECT_EQ(loose.pairs, 12);
    context->active_scalars.MC_9 = 1;
    align(view, probe, &tight);
    ASSERT_TRUE(tight.aligned);
    EXPECT_EQ(tight.pairs, 6);
    float expected = 0;
    ASSERT_EQ(AL_scoreCorrespondences(3.0f, 5.0f, 6, tight.viewOverlap, tight.probeOverlap, tight.area, 0.5f, &expected),
              0);
    EXPECT_EQ(tight.quickScore, expected);
    EXPECT_LT(tight.quickScore, loose.quickScore);

    // ... and refuses the per-minutia stage.
    MC_SeedAlignment refused;
    load_set(view, 0.3f, &ws().view);
    ws().view.recordFlags = PF_REC_VERSION | PF_REC_MINUTIA_VALUES;
    EXPECT_EQ(MC_intAlignFromSeed(&ws(), MA_intMatchSettings(context->active_scalars), MC_Seed{0, 0, 1}, 0.5f, 2,
                                  &refused),
              MC_E_NOTIMPL);
    MC_MatchResult result;
    EXPECT_EQ(MC_intScoreAlignment(&ws(), MA_intMatchSettings(context->active_scalars), 0, 0, MA_Matrix{1, 0, 0, 1},
                                   0.5f, 2, &result, nullptr),
              MC_E_NOTIMPL);
}

// MC_23 and MC_24: the seed alignment's overlap area must be at least MC_23 and at least MC_24
// times each set's own area (64 a cell).
TEST_F(seed_alignment, SmallestOverlapAreaAndFraction)
{
    const std::vector<spot> view = view_spots();
    load_set(view, 0.3f, &ws().view);
    load_set(view, 0.3f, &ws().probe);
    const int32_t area = AL_overlapArea(ws().view, ws().probe, 0, 0, 0.0, MA_Matrix{1, 0, 0, 1});
    ASSERT_EQ(area, 50 * 31 * 64);  // column 31 (y 248 to 255) lies at y 252, beyond the grid's 250
    struct bound_case {
        float minArea, minFraction;
        bool aligned;
    } const kCases[] = {
        {static_cast<float>(area), 0.35f, true},
        {static_cast<float>(area + 1), 0.35f, false},
        {0.0f, 0.96875f, true},   // 31 of 32 columns: exactly the fraction of the area
        {0.0f, std::nextafter(0.96875f, 1.0f), false},
    };
    for (const bound_case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.minArea << " / " << c.minFraction);
        context->active_scalars.MC_23 = c.minArea;
        context->active_scalars.MC_24 = c.minFraction;
        MC_SeedAlignment a;
        align(view, view, &a);
        EXPECT_EQ(a.aligned, c.aligned);
    }
}

TEST_F(seed_alignment, LargestSeedRotation)
{
    const std::vector<spot> view = view_spots();
    load_set(view, 0.3f, &ws().view);
    load_set(view, 0.3f + static_cast<float>(kPi / 6), &ws().probe);  // turned by 30 degrees
    for (float limit : {360.0f, 31.0f, 29.0f}) {
        context->active_scalars.MC_22 = limit;
        MC_SeedAlignment a;
        ASSERT_EQ(MC_intAlignFromSeed(&ws(), MA_intMatchSettings(context->active_scalars), MC_Seed{0, 0, 1}, 0.5f, 1,
                                      &a),
                  0);
        EXPECT_EQ(a.aligned, limit > 30.0f) << limit;
    }
}

// Seeds: for each view minutia the probe minutia of the largest vote strictly above MC_21 (the
// first in probe order on ties), then the list by descending vote in the quicksort's order.
TEST(Seeds, VotesAboveTheFloorBestFirst)
{
    auto context = default_context();
    MA_MatchSettings s = MA_intMatchSettings(context->active_scalars);
    s.minSeedVote = 0.5f;
    static double votes[matcher::kMaxMinutiae][matcher::kMaxMinutiae];
    std::memset(votes, 0, sizeof votes);
    // [probe][view]
    const double table[3][4] = {{0.5, 0.5, 2.0, 0.9}, {0.7, 0.5, 0.1, 0.9}, {0.7, 0.4, 3.0, 0.2}};
    for (int p = 0; p < 3; ++p)
        for (int v = 0; v < 4; ++v)
            votes[p][v] = table[p][v];
    MA_SetData view{};
    view.count = 4;
    const uint8_t types[4] = {0x40, 0x40, 0x20, 0x40};
    std::memcpy(view.type, types, sizeof types);
    MC_Seed seeds[matcher::kMaxMinutiae];
    int32_t count = 0;
    ASSERT_EQ(MC_intBuildSeedList(s, 3, 0, view, votes, seeds, &count), 0);
    ASSERT_EQ(count, 4);
    // View 0: probe 1 (the first of two 0.7); view 1: every vote at or below 0.5, none; view 2:
    // probe 2 (3.0); view 3: probe 0 (the first of two 0.9).
    const MC_Seed expected[] = {{2, 2, 3.0f}, {0, 3, 0.9f}, {1, 0, 0.7f}, {-1, 1, 0.0f}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(seeds[k].probe, expected[k].probe) << k;
        EXPECT_EQ(seeds[k].view, expected[k].view) << k;
        EXPECT_FLOAT_EQ(seeds[k].vote, expected[k].vote) << k;
    }
    // With the centre filter only views with type bit 0x40 give seeds; equal votes end up in the
    // quicksort's order (the later one first).
    votes[0][3] = votes[1][3] = 0.7;
    ASSERT_EQ(MC_intBuildSeedList(s, 3, 1, view, votes, seeds, &count), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(seeds[0].view, 3);
    EXPECT_EQ(seeds[1].view, 0);
    EXPECT_EQ(seeds[2].view, 1);
}

}  // namespace
