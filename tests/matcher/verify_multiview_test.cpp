// Templates of several views: the early decision after the first view, the decision on the
// four-view maps, views that reach no map, the first-view-only setting and the second stage.
#include "verify_support.h"

namespace {

constexpr HVMC_RESULT kNoMap = static_cast<HVMC_RESULT>(0x85BA0009);

class verify_multiview : public verify_fixture {
protected:
    static finger finger_of(unsigned seed) { return make_finger(seed, 70, 480, 330); }

    // Enrolment-like views of a finger: the same region seen with small turns and shifts.
    static bytes views_of(const finger& f, int count, feature_options o = {}, int first_view = 0)
    {
        bytes chain;
        std::vector<bytes> items;
        for (int i = 0; i < count; ++i) {
            capture c;
            c.window_x = 40;
            c.window_y = 40;
            c.rotation_deg = (first_view + i) * 4.0 - 6.0;
            c.dx = (first_view + i) * 7.0 - 10.0;
            c.dy = 8.0 - (first_view + i) * 5.0;
            c.jitter_px = 1;
            c.jitter_deg = 3;
            c.drop = 0.1;
            c.seed = 50 + first_view + i;
            items.push_back(view_item(f, c, o));
        }
        return template_chain(items);
    }

    static bytes probe_of(const finger& f, unsigned seed, feature_options o = {})
    {
        capture c;
        c.window_x = 40;
        c.window_y = 40;
        c.rotation_deg = 9;
        c.dx = 12;
        c.dy = -6;
        c.jitter_px = 2;
        c.jitter_deg = 5;
        c.drop = 0.2;
        c.occlude_from_x = 320;
        c.seed = seed;
        return probe_item(f, c, o);
    }
};

TEST_F(verify_multiview, four_view_template_verifies_its_finger_and_rejects_others)
{
    for (unsigned seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(testing::Message() << "finger " << seed);
        const finger f = finger_of(200 + seed);
        bytes templ = views_of(f, 4);
        ASSERT_EQ(dll.HVMC_getRealFeaturesLen(templ.data()), static_cast<int32_t>(templ.size()));
        const verify_outcome mated = verify(templ, probe_of(f, seed));
        EXPECT_EQ(mated.result, 0);
        EXPECT_EQ(mated.verified, 1);
        const verify_outcome other = verify(templ, probe_of(finger_of(700 + seed), seed));
        EXPECT_EQ(other.result, 0);
        EXPECT_EQ(other.verified, 0);
        EXPECT_EQ(other.category, 3);
    }
}

TEST_F(verify_multiview, a_strong_first_view_decides_early)
{
    // The first view is the probe's own capture; the other three hold a single minutia each,
    // which no comparison can pair.
    const finger f = finger_of(300);
    capture c;
    c.window_x = 40;
    c.window_y = 40;
    std::vector<bytes> items = {view_item(f, c)};
    for (int k = 1; k <= 3; ++k) {
        feature_builder lone;
        lone.purpose(1).add(100 + 10 * k, 100, 20);
        items.push_back(lone.plain_item());
    }
    bytes templ = template_chain(items);
    const bytes probe = probe_item(f, c);

    const verify_outcome early = verify(templ, probe);
    EXPECT_EQ(early.result, 0);
    EXPECT_EQ(early.verified, 1);

    // Without the early decision the three empty comparisons pull the four-view average down.
    registry.set_float("MC_29", 100.0f);
    new_context();
    const verify_outcome all = verify(templ, probe);
    EXPECT_EQ(all.result, 0);
    EXPECT_EQ(all.verified, 0);
    EXPECT_GT(all.probability, early.probability);
}

TEST_F(verify_multiview, unrelated_first_view_is_rejected_early)
{
    const finger f = finger_of(320);
    bytes templ = views_of(f, 2);
    // Two views reach no map: only an early decision gives an answer.
    const verify_outcome o = verify(templ, probe_of(finger_of(321), 4));
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.verified, 0);
    EXPECT_EQ(o.category, 3);
}

TEST_F(verify_multiview, two_and_three_views_without_an_early_decision_reach_no_map)
{
    registry.set_float("MC_29", 100.0f);
    new_context();
    const finger f = finger_of(330);
    const bytes probe = probe_of(f, 2);
    for (int views : {2, 3}) {
        SCOPED_TRACE(testing::Message() << views << " views");
        bytes templ = views_of(f, views);
        verify_outcome o;
        o.category = 77;
        o.probability = 77;
        o.result = api.HVMC_verifyFeaturesEx(handle, static_cast<int32_t>(templ.size()), templ.data(),
                                             static_cast<int32_t>(probe.size()), probe.data(), 0, &o.updated,
                                             nullptr, &o.category, &o.probability, &o.verified);
        EXPECT_EQ(o.result, kNoMap);
        EXPECT_EQ(o.verified, 0);
        EXPECT_EQ(o.category, 77);     // not written
        EXPECT_EQ(o.probability, 77);  // not written
        int32_t category = 0, verified = 1;
        EXPECT_EQ(api.MC_verifyFeatures(handle, static_cast<int32_t>(templ.size()), templ.data(),
                                        static_cast<int32_t>(probe.size()), probe.data(), 0, nullptr, nullptr,
                                        &category, &verified),
                  -9);
    }
}

TEST_F(verify_multiview, four_views_compared_in_full_are_decided_on_the_four_view_map)
{
    registry.set_float("MC_29", 100.0f);
    new_context();
    const finger f = finger_of(340);
    bytes templ = views_of(f, 4);
    const verify_outcome mated = verify(templ, probe_of(f, 3));
    EXPECT_EQ(mated.result, 0);
    EXPECT_EQ(mated.verified, 1);
    const verify_outcome other = verify(templ, probe_of(finger_of(341), 3));
    EXPECT_EQ(other.result, 0);
    EXPECT_EQ(other.verified, 0);
}

TEST_F(verify_multiview, first_view_only_setting_decides_on_the_one_view_map)
{
    registry.set_int("MC_34", 1);
    registry.set_float("MC_29", 100.0f);
    new_context();
    const finger f = finger_of(350);
    // Three views of another finger behind the first: with the setting they play no part.
    std::vector<bytes> items;
    capture c;
    c.window_x = 40;
    c.window_y = 40;
    items.push_back(view_item(f, c));
    for (unsigned k = 1; k <= 2; ++k)
        items.push_back(view_item(finger_of(360 + k), c));
    bytes templ = template_chain(items);
    bytes one = view_item(f, c);
    const bytes probe = probe_of(f, 6);
    const verify_outcome three = verify(templ, probe);
    const verify_outcome single = verify(one, probe);
    EXPECT_EQ(three.result, 0);
    EXPECT_EQ(three.verified, 1);
    EXPECT_DOUBLE_EQ(three.probability, single.probability);
}

TEST_F(verify_multiview, second_stage_decides_four_view_templates_on_its_own_map)
{
    registry.set_int("MC_33", 0);
    registry.set_int("MC_32", 1);
    new_context();
    feature_options second;
    second.second_stage = true;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(testing::Message() << "finger " << seed);
        const finger f = finger_of(400 + seed);
        bytes templ = views_of(f, 4, second);
        const verify_outcome mated = verify(templ, probe_of(f, seed, second));
        EXPECT_EQ(mated.result, 0);
        EXPECT_EQ(mated.verified, 1);
        const verify_outcome other = verify(templ, probe_of(finger_of(800 + seed), seed, second));
        EXPECT_EQ(other.result, 0);
        EXPECT_EQ(other.verified, 0);
    }
}

TEST_F(verify_multiview, second_stage_without_its_switch_is_a_settings_fault)
{
    registry.set_int("MC_33", 0);      // per-view stage choice: these views qualify for stage 3
    registry.set_float("MC_29", 100.0f);
    new_context();                     // ... but MC_32 stays 0
    feature_options second;
    second.second_stage = true;
    const finger f = finger_of(420);
    bytes templ = views_of(f, 4, second);
    const verify_outcome o = verify(templ, probe_of(f, 1, second));
    EXPECT_EQ(o.result, static_cast<HVMC_RESULT>(0x8007054F));
    EXPECT_EQ(o.verified, 0);
}

TEST_F(verify_multiview, stage_setting_outside_its_values_is_corrupt)
{
    registry.set_int("MC_33", 2);
    new_context();
    const finger f = finger_of(430);
    bytes templ = views_of(f, 1);
    EXPECT_EQ(verify(templ, probe_of(f, 1)).result, kNoMap);
}

}  // namespace
