// One-view templates: a feature set against its own template, against turned, shifted, jittered
// and partly occluded captures of the same finger, and against unrelated fingers.
#include "verify_support.h"

namespace {

class verify_match : public verify_fixture {};

// A larger finger than the sensor, seen through a window: views of one finger overlap.
finger big_finger(unsigned seed, int minutiae = 60) { return make_finger(seed, minutiae, 460, 320); }

capture window_at(double x, double y)
{
    capture c;
    c.window_x = x;
    c.window_y = y;
    return c;
}

TEST_F(verify_match, feature_set_verifies_against_its_own_template)
{
    const finger f = make_finger(11, 40);
    bytes templ = view_item(f, {});
    const verify_outcome o = verify(templ, probe_item(f, {}));
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.verified, 1);
    EXPECT_EQ(o.category, 2);
    EXPECT_GT(o.probability, 0.0);
    EXPECT_LT(o.probability, 1e-8);  // a fraction: 0.001 % is 1e-5
    EXPECT_EQ(o.updated, 0);
}

struct disturbance {
    const char* name;
    double rotation_deg, dx, dy, jitter_px, jitter_deg, drop, occlude_from_x;
};

const disturbance kMated[] = {
    {"turned 20 degrees", 20, 0, 0, 0, 0, 0, 1e9},
    {"turned -30 degrees", -30, 0, 0, 0, 0, 0, 1e9},
    {"shifted", 0, 25, -18, 0, 0, 0, 1e9},
    {"jittered, a fifth lost", 0, 0, 0, 2, 5, 0.2, 1e9},
    {"right third occluded", 0, 0, 0, 0, 0, 0, 260},
    {"all together", 12, 15, -10, 1.5, 4, 0.15, 300},
};

TEST_F(verify_match, mated_captures_verify_and_unrelated_fingers_do_not)
{
    for (const disturbance& d : kMated) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(testing::Message() << d.name << ", finger " << seed);
            const finger f = big_finger(100 + seed);
            bytes templ = view_item(f, window_at(30, 35));
            capture c = window_at(30, 35);
            c.rotation_deg = d.rotation_deg;
            c.dx = d.dx;
            c.dy = d.dy;
            c.jitter_px = d.jitter_px;
            c.jitter_deg = d.jitter_deg;
            c.drop = d.drop;
            c.occlude_from_x = d.occlude_from_x;
            c.seed = seed;
            const verify_outcome mated = verify(templ, probe_item(f, c));
            EXPECT_EQ(mated.result, 0);
            EXPECT_EQ(mated.verified, 1);
            EXPECT_LE(mated.category, 2);

            const verify_outcome other = verify(templ, probe_item(big_finger(900 + seed), c));
            EXPECT_EQ(other.result, 0);
            EXPECT_EQ(other.verified, 0);
            EXPECT_EQ(other.category, 3);
            EXPECT_GT(other.probability, 1e-5);  // above the default level of 0.001 %
        }
    }
}

TEST_F(verify_match, probe_turned_beyond_the_largest_seed_rotation_finds_no_alignment)
{
    const finger f = big_finger(7);
    bytes templ = view_item(f, window_at(30, 35));
    capture c = window_at(30, 35);
    c.rotation_deg = 30;
    const bytes probe = probe_item(f, c);
    EXPECT_EQ(verify(templ, probe).verified, 1);

    registry.set_float("MC_22", 20.0f);
    new_context();
    const verify_outcome o = verify(templ, probe);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.verified, 0);
    EXPECT_EQ(o.category, 3);
    EXPECT_NEAR(o.probability, 0.9907413, 1e-5);  // the score of no alignment is below the map's last
}

TEST_F(verify_match, sets_of_fewer_than_two_minutiae_are_not_matched)
{
    const finger f = make_finger(3, 30);
    bytes templ = view_item(f, {});
    feature_builder one;
    one.purpose(2).add(100, 100, 10);
    const verify_outcome o = verify(templ, one.plain_item());
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.verified, 0);
    EXPECT_NEAR(o.probability, 0.9907413, 1e-5);
}

TEST_F(verify_match, authenticator_covers_the_template_and_comes_only_with_a_verification)
{
    const finger f = big_finger(21), g = big_finger(22);
    bytes templ = view_item(f, window_at(30, 35));
    bytes other_templ = view_item(g, window_at(30, 35));
    capture shifted = window_at(30, 35);
    shifted.dx = 10;
    shifted.seed = 5;

    const verify_outcome a = verify(templ, probe_item(f, window_at(30, 35)));
    const verify_outcome b = verify(templ, probe_item(f, shifted));
    const verify_outcome c = verify(other_templ, probe_item(g, window_at(30, 35)));
    const verify_outcome rejected = verify(templ, probe_item(g, window_at(30, 35)));
    ASSERT_EQ(a.verified + b.verified + c.verified, 3);
    ASSERT_EQ(rejected.verified, 0);

    const uint8_t zero[16] = {};
    EXPECT_NE(std::memcmp(a.authenticator, zero, 16), 0);
    EXPECT_EQ(std::memcmp(a.authenticator, b.authenticator, 16), 0);  // the template's, not the probe's
    EXPECT_NE(std::memcmp(a.authenticator, c.authenticator, 16), 0);
    EXPECT_EQ(std::memcmp(rejected.authenticator, zero, 16), 0);      // left as it was
}

TEST_F(verify_match, enciphered_template_and_probe_verify_like_plain_ones)
{
    const finger f = big_finger(31);
    bytes templ = capture_features(f, window_at(30, 35), {1}).tea_item();
    capture c = window_at(30, 35);
    c.rotation_deg = 8;
    c.seed = 3;
    feature_options probe_options;
    probe_options.purpose = 2;
    const bytes probe = capture_features(f, c, probe_options).tea_item();
    const verify_outcome o = verify(templ, probe);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.verified, 1);
}

}  // namespace
