// The verification core with its per-view results in view: the four-view second stage decided on
// MC_P4S, learning from a match fraction below 1, the built-in settings of a later view's device,
// and the views compared with and without the early decision.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "matcher/codec/codec.h"
#include "matcher/configuration/context_settings.h"
#include "matcher/configuration/prob_map.h"
#include "matcher/frame/library.h"
#include "matcher/verification/verify.h"
#include "matcher_registry.h"
#include "verify_fingers.h"

namespace {

class verify_core : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry = std::make_unique<matcher_registry>();
        registry->install_defaults();
        ASSERT_EQ(HVMC_intInit(), 0);
    }
    void TearDown() override
    {
        while (HVMC_intTerminate() == 0) {
        }
        registry.reset();
    }
    // Settings are read when a context is made: change the registry, then call this.
    void open_context()
    {
        ASSERT_EQ(HVMC_intCreateContext(&handle), 0);
        ASSERT_EQ(MC_resolveHandle(handle, &context), 0);
    }

    struct outcome {
        mc_result result = 0;
        int32_t verified = -1, updated = -1;
        MA_Decision decision;
        MC_MatchResult views[4];
        MC_AlignmentRecord alignments[4];
    };

    outcome verify(bytes& templ, const bytes& probeItem, int32_t learn = 0)
    {
        outcome o;
        for (MC_MatchResult& r : o.views)
            r.stage = -1;  // untouched
        PF_FeatureRecord probe;
        EXPECT_EQ(PF_unpackFeaturesEx(probeItem.data(), probeItem.size(), nullptr, nullptr, &probe, nullptr, nullptr),
                  0);
        o.result = HVMC_intVerifyAgainstTemplate(probe, &o.updated, handle, learn ? 1 : 3,
                                                 static_cast<int32_t>(templ.size()), templ.data(), learn, 1, nullptr,
                                                 o.views, o.alignments, &o.decision, &o.verified);
        return o;
    }

    // The decision as it reads: the average of the compared views' scores on the map.
    static double probability_on(const MC_ProbMap& map, const outcome& o, int views)
    {
        double total = 0;
        for (int i = 0; i < views; ++i)
            total += o.views[i].score;
        double p = 0;
        EXPECT_EQ(PM_getProbability(total / views, map, &p), 0);
        return p;
    }

    static capture window(int view = 0)
    {
        capture c;
        c.window_x = 40;
        c.window_y = 40;
        c.rotation_deg = view * 4.0 - 6.0;
        c.dx = view * 7.0 - 10.0;
        c.dy = 8.0 - view * 5.0;
        c.jitter_px = 1;
        c.jitter_deg = 3;
        c.seed = 50 + view;
        return c;
    }

    static bytes views_of(const finger& f, feature_options o, const std::vector<uint8_t>& devices = {0, 0, 0, 0})
    {
        std::vector<bytes> items;
        o.purpose = 1;
        for (size_t v = 0; v < devices.size(); ++v) {
            o.device = devices[v];
            items.push_back(capture_features(f, window(static_cast<int>(v)), o).plain_item());
        }
        return template_chain(items);
    }

    static bytes probe_of(const finger& f, feature_options o = {}, double drop = 0.2)
    {
        capture c = window(1);
        c.rotation_deg = 9;
        c.jitter_px = 2;
        c.drop = drop;
        c.seed = 7;
        o.purpose = 2;
        return capture_features(f, c, o).plain_item();
    }

    std::unique_ptr<matcher_registry> registry;
    int32_t handle = 0;
    MC_Context* context = nullptr;
};

finger finger_of(unsigned seed) { return make_finger(seed, 70, 480, 330); }

TEST_F(verify_core, four_views_in_the_second_stage_are_decided_on_its_map)
{
    registry->set_int("MC_33", 0);
    registry->set_int("MC_32", 1);
    registry->set_float("MC_29", 100.0f);
    open_context();
    feature_options second;
    second.second_stage = true;
    const finger f = finger_of(900);
    bytes templ = views_of(f, second);
    for (bool mated : {true, false}) {
        SCOPED_TRACE(mated ? "mated" : "unrelated");
        const outcome o = verify(templ, probe_of(mated ? f : finger_of(901), second));
        ASSERT_EQ(o.result, 0);
        EXPECT_EQ(o.verified, mated ? 1 : 0);
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(o.views[v].stage, 3) << v;
        EXPECT_EQ(o.decision.probability, probability_on(context->active_maps.MC_P4S, o, 4));
        EXPECT_NE(o.decision.probability, probability_on(context->active_maps.MC_P4, o, 4));
    }
}

TEST_F(verify_core, early_decision_compares_one_view_unless_switched_off)
{
    const finger f = finger_of(910);
    bytes templ = views_of(f, {});
    const bytes probe = probe_of(f, {}, 0.0);
    struct early_case {
        const char* name;
        int32_t value;
        int compared;
    } const kCases[] = {{"MC_34", 0, 1}, {"MC_34", 2, 4}, {"MC_29", 100, 4}};
    for (const early_case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.name << " = " << c.value);
        registry->install_defaults();
        if (c.name[3] == '3')
            registry->set_int(c.name, c.value);
        else
            registry->set_float(c.name, static_cast<float>(c.value));
        open_context();
        const outcome o = verify(templ, probe);
        ASSERT_EQ(o.result, 0);
        EXPECT_EQ(o.verified, 1);
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(o.views[v].stage == 1, v < c.compared) << v;
        if (c.compared == 1) {
            double p = 0;  // decided on the first view's one-view probability
            ASSERT_EQ(PM_getProbability(o.views[0].score, context->active_maps.MC_P1, &p), 0);
            EXPECT_EQ(o.decision.probability, p);
        } else {
            EXPECT_EQ(o.decision.probability, probability_on(context->active_maps.MC_P4, o, 4));
        }
    }
}

// Learning: a verified probe that pairs only part of the view moves the learned value by
// MC_11 towards the match fraction, (1 - 0.1) g + 0.1 f, written as the integer part of 256 v.
TEST_F(verify_core, learning_from_a_match_fraction_below_one)
{
    open_context();
    const finger f = make_finger(920, 50, 460, 320);
    feature_options o;
    o.learned = true;
    o.learned_byte = 128;
    capture c;
    c.window_x = 30;
    c.window_y = 35;
    o.purpose = 1;
    bytes templ = capture_features(f, c, o).plain_item();
    capture p = c;
    p.drop = 0.35;
    p.jitter_px = 1;
    p.seed = 3;
    feature_options po;
    po.purpose = 2;
    const outcome v = verify(templ, capture_features(f, p, po).plain_item(), 1);
    ASSERT_EQ(v.result, 0);
    ASSERT_EQ(v.verified, 1);
    EXPECT_EQ(v.updated, 1);
    const float fraction = v.views[0].matchFraction;
    ASSERT_GT(fraction, 0.3f);
    ASSERT_LT(fraction, 0.9f);
    EXPECT_EQ(fraction, static_cast<float>(v.views[0].pairs) / v.views[0].viewOverlap);

    const float before = 257.0f / 512.0f;
    const float learned = (1.0f - 0.1f) * before + 0.1f * fraction;
    const int written = static_cast<int>(learned * 256.0f);
    PF_LearnedValue stored{};
    ASSERT_EQ(PF_unpackFeaturesEx(templ.data(), templ.size(), nullptr, nullptr, nullptr, &stored, nullptr), 0);
    ASSERT_TRUE(stored.present);
    EXPECT_EQ(stored.value, (2.0f * written + 1.0f) / 512.0f);
    EXPECT_EQ(stored.value > before, fraction > before);  // towards the match fraction
}

// Device codes of later views: the built-in entries of that code (code 1: MC_18 = 8, MC_19 = 15
// and its own MC_P1 and MC_P4) replace the settings for the views that follow, and the decision
// is taken on that code's map.
TEST_F(verify_core, later_view_of_another_device_takes_its_built_in_settings)
{
    registry->set_float("MC_29", 100.0f);
    open_context();
    const finger f = finger_of(930);
    bytes templ = views_of(f, {}, {0, 1, 1, 1});
    const outcome o = verify(templ, probe_of(f));
    ASSERT_EQ(o.result, 0);
    EXPECT_EQ(o.verified, 1);
    EXPECT_FLOAT_EQ(context->active_scalars.MC_18, 8.0f);
    EXPECT_FLOAT_EQ(context->active_scalars.MC_19, 15.0f);
    EXPECT_EQ(context->settings_mode, 1);
    EXPECT_EQ(context->verify_template_device, 1);

    MC_Context code1;
    ASSERT_EQ(MA_intInitContext(code1), 0);
    ASSERT_EQ(MA_updateIniSettingsForDevice(1, code1), 0);
    EXPECT_EQ(o.decision.probability, probability_on(code1.active_maps.MC_P4, o, 4));
    EXPECT_NE(o.decision.probability, probability_on(code1.default_maps.MC_P4, o, 4));

    // The next verification starts again from the registry's settings of the first view's code.
    const outcome again = verify(templ, probe_of(f));
    ASSERT_EQ(again.result, 0);
    EXPECT_EQ(again.views[0].score, o.views[0].score);
}

}  // namespace
