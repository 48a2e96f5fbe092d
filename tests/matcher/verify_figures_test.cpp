// Worked figures through HVMC_verifyFeaturesEx: a feature set of 20 minutiae against a template
// of the same 20 scores 92.647 (probability 1.4326e-4 %), or 104.238 with a learned value of 0.9
// or more; device codes without settings of their own; and the settings that steer the search,
// set in the registry as an installation would.
#include "verify_support.h"

namespace {

constexpr HVMC_RESULT code(uint32_t bits) { return static_cast<HVMC_RESULT>(bits); }

// Twenty minutiae, each alone in its row of the occupancy map (a map row holds one run of
// cells), 18 or more apart (none within the pairing tolerance of another, several within the
// structure radius of each): the map has exactly their 20 cells.
feature_builder twenty(int32_t purpose)
{
    feature_builder b;
    b.purpose(purpose).set_byte(128);
    for (int i = 0; i < 20; ++i)
        b.add(20 + 18 * i, 40 + (i * 37) % 160, static_cast<uint8_t>(i * 53), 0x40, 128);
    return b;
}

bytes learning_view(uint8_t learned_byte)
{
    feature_builder b = twenty(1);
    b.learned_block(learned_byte).flags(0xAC00);
    return b.plain_item();
}

class verify_figures : public verify_fixture {};

TEST_F(verify_figures, identical_sets_of_twenty_minutiae)
{
    struct figure_case {
        const char* what;
        bytes view;
        double probability;  // a fraction
        int32_t category;
    } const kCases[] = {
        {"the set value 257/512", twenty(1).plain_item(), 1.4325898e-6, 0},
        {"a learned value of 461/512 counts as 0.9", learning_view(230), 6.4235857e-7, 1},
        {"a learned value of 487/512 counts as 0.9", learning_view(243), 6.4235857e-7, 1},
    };
    const bytes probe = twenty(2).plain_item();
    for (const figure_case& c : kCases) {
        SCOPED_TRACE(c.what);
        bytes templ = c.view;
        const verify_outcome o = verify(templ, probe);
        EXPECT_EQ(o.result, 0);
        EXPECT_EQ(o.verified, 1);
        EXPECT_EQ(o.category, c.category);
        EXPECT_NEAR(o.probability, c.probability, c.probability * 1e-6);
    }
}

TEST_F(verify_figures, device_without_a_settings_key_takes_those_of_code_0_with_a_warning)
{
    feature_builder view = twenty(1), probe = twenty(2);
    view.device(1);
    probe.device(1);
    bytes templ = view.plain_item();
    const bytes features = probe.plain_item();
    const verify_outcome o = verify(templ, features);
    EXPECT_EQ(o.result, code(0x45BA000B));
    EXPECT_EQ(o.verified, 1);
    EXPECT_EQ(o.category, 0);
    EXPECT_NEAR(o.probability, 1.4325898e-6, 1.5e-12);
    // The pair's settings stay in force: the next verification applies nothing and warns of nothing.
    EXPECT_EQ(verify(templ, features).result, 0);
    new_context();
    int32_t verified = 0;
    EXPECT_EQ(api.MC_verifyFeatures(handle, static_cast<int32_t>(templ.size()), templ.data(),
                                    static_cast<int32_t>(features.size()), features.data(), 0, nullptr, nullptr,
                                    nullptr, &verified),
              11);
    EXPECT_EQ(verified, 1);

    // A key of its own is read instead (and here it holds too little).
    registry.create_device_key(1);
    registry.set_float("MC_19", 10.0f, 1);
    new_context();
    EXPECT_EQ(verify(templ, features).result, code(0x80040152));
}

struct setting_case {
    const char* what;
    const char* name;
    bool is_float;
    float f;
    int32_t i;
    int32_t mated_verified;
};

// Settings of the search, each through the registry: what a mated and an unrelated capture get.
TEST_F(verify_figures, search_settings_from_the_registry)
{
    const setting_case kCases[] = {
        {"chance-score votes", "MC_10", false, 0, 1, 1},
        {"no refinement", "MC_12", false, 0, 0, 1},
        {"tight final pairs", "MC_9", false, 0, 1, 1},
        {"a seed vote floor above every vote", "MC_21", true, 1e30f, 0, 0},
        {"an overlap bound of the whole grid", "MC_23", true, 102400.0f, 0, 0},
        {"an overlap fraction of 1", "MC_24", true, 1.0f, 0, 0},
    };
    const finger f = make_finger(51, 50, 460, 320), g = make_finger(52, 50, 460, 320);
    capture window;
    window.window_x = 30;
    window.window_y = 35;
    capture moved = window;
    moved.rotation_deg = 6;
    moved.dx = 8;
    moved.jitter_px = 1;
    moved.seed = 4;
    bytes templ = view_item(f, window);
    const bytes mated = probe_item(f, moved), other = probe_item(g, moved);
    for (const setting_case& c : kCases) {
        SCOPED_TRACE(c.what);
        registry.install_defaults();
        if (c.is_float)
            registry.set_float(c.name, c.f);
        else
            registry.set_int(c.name, c.i);
        new_context();
        const verify_outcome m = verify(templ, mated), o = verify(templ, other);
        EXPECT_EQ(m.result, 0);
        EXPECT_EQ(m.verified, c.mated_verified);
        EXPECT_EQ(o.result, 0);
        EXPECT_EQ(o.verified, 0);
        if (!c.mated_verified) {
            EXPECT_NEAR(m.probability, 0.9907413, 1e-6);  // no alignment: the map's last probability
        }
    }
}

TEST_F(verify_figures, tight_final_pairs_refuse_the_per_minutia_stage)
{
    registry.set_int("MC_33", 0);
    registry.set_int("MC_32", 1);
    registry.set_float("MC_29", 100.0f);
    registry.set_int("MC_9", 1);
    new_context();
    feature_options second;
    second.second_stage = true;
    const finger f = make_finger(61, 60, 460, 320);
    std::vector<bytes> items;
    for (int v = 0; v < 4; ++v) {
        capture c;
        c.window_x = 30 + 5 * v;
        c.window_y = 35;
        c.seed = 10 + v;
        items.push_back(view_item(f, c, second));
    }
    bytes templ = template_chain(items);
    capture c;
    c.window_x = 30;
    c.window_y = 35;
    const verify_outcome o = verify(templ, probe_item(f, c, second));
    EXPECT_EQ(o.result, code(0x80004001));
    EXPECT_EQ(o.verified, 0);
}

}  // namespace
