// Security levels and categories: the same comparison decided against several levels, and the
// legacy export's view of it.
#include <cmath>

#include "verify_support.h"

namespace {

class verify_levels : public verify_fixture {
protected:
    void SetUp() override
    {
        verify_fixture::SetUp();
        const finger f = make_finger(41, 60, 460, 320);
        capture view;
        view.window_x = 30;
        view.window_y = 35;
        templ = view_item(f, view);
        capture c = view;
        c.rotation_deg = 10;
        c.jitter_px = 2;
        c.jitter_deg = 5;
        c.drop = 0.3;
        c.occlude_from_x = 250;
        c.seed = 9;
        probe = probe_item(f, c);
    }

    bytes templ, probe;
};

TEST_F(verify_levels, category_follows_the_probability_against_the_level)
{
    const verify_outcome at_default = verify(templ, probe);
    ASSERT_EQ(at_default.result, 0);
    const double p = at_default.probability * 100;  // percent, as levels are
    ASSERT_GT(p, 0.0);
    ASSERT_LT(p, 1e-4);

    struct {
        double level;
        int32_t verified, category;
    } const kCases[] = {
        {p * 200, 1, 2},   // at most a hundredth of the level
        {p * 20, 1, 1},    // at most a tenth
        {p * 2, 1, 0},     // at most the level
        {p * 0.5, 0, 3},   // above it
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(testing::Message() << "level " << k.level);
        ASSERT_EQ(dll.HVMC_setSecurityLevel(handle, k.level), 0);
        const verify_outcome o = verify(templ, probe);
        EXPECT_EQ(o.result, 0);
        EXPECT_EQ(o.verified, k.verified);
        EXPECT_EQ(o.category, k.category);
        EXPECT_DOUBLE_EQ(o.probability, at_default.probability);
    }
}

TEST_F(verify_levels, legacy_export_gives_the_same_decision_without_a_probability)
{
    const verify_outcome ex = verify(templ, probe);
    int32_t updated = -1, category = -1, verified = -1;
    uint8_t auth[16] = {};
    const int32_t r = api.MC_verifyFeatures(handle, static_cast<int32_t>(templ.size()), templ.data(),
                                            static_cast<int32_t>(probe.size()), probe.data(), 0, &updated, auth,
                                            &category, &verified);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(verified, ex.verified);
    EXPECT_EQ(category, ex.category);
    EXPECT_EQ(std::memcmp(auth, ex.authenticator, 16), 0);

    double probability = -1;
    const int32_t rx = api.MC_verifyFeaturesEx(handle, static_cast<int32_t>(templ.size()), templ.data(),
                                               static_cast<int32_t>(probe.size()), probe.data(), 0, nullptr, nullptr,
                                               nullptr, &probability, &verified);
    EXPECT_EQ(rx, 0);
    EXPECT_DOUBLE_EQ(probability, ex.probability);
}

TEST_F(verify_levels, optional_outputs_may_be_null)
{
    int32_t verified = -1;
    EXPECT_EQ(api.HVMC_verifyFeaturesEx(handle, static_cast<int32_t>(templ.size()), templ.data(),
                                        static_cast<int32_t>(probe.size()), probe.data(), 0, nullptr, nullptr, nullptr,
                                        nullptr, &verified),
              0);
    EXPECT_EQ(verified, 1);
}

TEST_F(verify_levels, level_from_the_registry_holds_until_the_caller_sets_one)
{
    const verify_outcome at_default = verify(templ, probe);
    ASSERT_EQ(at_default.verified, 1);
    // A level stricter than this comparison reaches, taken by new contexts.
    registry.set_float("MC_30", static_cast<float>(at_default.probability * 100 * 0.5));
    new_context();
    EXPECT_EQ(verify(templ, probe).verified, 0);
    ASSERT_EQ(dll.HVMC_setSecurityLevel(handle, 0.001), 0);
    EXPECT_EQ(verify(templ, probe).verified, 1);
}

TEST_F(verify_levels, registry_level_above_one_is_refused_and_verifies_nothing)
{
    // A level of 1e30 percent would accept any probe; the record is corrupt instead.
    registry.set_float("MC_30", 1e30f);
    ASSERT_EQ(dll.HVMC_closeContext(handle), 0);
    handle = 0;
    EXPECT_EQ(static_cast<uint32_t>(dll.HVMC_createContext(&handle)), 0x85BA0009u);
    ASSERT_NE(handle, 0);
    const bytes unrelated = probe_item(make_finger(42, 60, 460, 320), {});
    const verify_outcome o = verify(templ, unrelated);
    EXPECT_EQ(static_cast<uint32_t>(o.result), 0x85BA0009u);
    EXPECT_EQ(o.verified, 0);
}

}  // namespace
