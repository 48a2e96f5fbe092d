// Learning: a verified probe moves the learned value of the views it was compared with and the
// template is written back in place; nothing is written for a probe that did not verify, for a
// match at or below the learning score, for a template that does not learn, or when the rewritten
// view would not fit in the template length the caller gave.
#include "verify_support.h"

namespace {

constexpr HVMC_RESULT kNoLearning = static_cast<HVMC_RESULT>(0x45BA0004);

class verify_learning : public verify_fixture {
protected:
    static feature_options learning(uint8_t learned_byte = 128)
    {
        feature_options o;
        o.learned = true;
        o.learned_byte = learned_byte;
        return o;
    }

    // Offset of the block area in a plain item that the builder made with only a block 1.
    static size_t block_area_offset(const finger& f, const capture& c)
    {
        feature_options plain;
        plain.purpose = 1;
        return 4 + capture_features(f, c, plain).payload().size();
    }

    const finger f = make_finger(61, 45);
};

TEST_F(verify_learning, verified_probe_moves_the_learned_value_towards_the_match_fraction)
{
    bytes templ = view_item(f, {}, learning(128));
    const bytes before = templ;
    const verify_outcome o = verify(templ, probe_item(f, {}), 1);
    ASSERT_EQ(o.result, 0);
    ASSERT_EQ(o.verified, 1);
    EXPECT_EQ(o.updated, 1);
    ASSERT_EQ(templ.size(), before.size());
    EXPECT_NE(templ, before);
    EXPECT_EQ(dll.HVMC_isValidTemplate(templ.data()), 0);
    EXPECT_EQ(dll.HVMC_getRealFeaturesLen(templ.data()), static_cast<int32_t>(templ.size()));

    // Every minutia of the copy pairs (match fraction 1): 0.9 x 257/512 + 0.1 = 0.5518, byte 141.
    const size_t blocks = block_area_offset(f, {});
    ASSERT_EQ(templ[blocks], before[blocks]);  // the block area stays where it was
    ASSERT_LT(blocks + 3, templ.size());
    EXPECT_EQ(templ[blocks], 1);       // type 1, the learned value, first
    EXPECT_EQ(templ[blocks + 1], 1);   // length 1
    EXPECT_EQ(templ[blocks + 2], 0);
    EXPECT_EQ(templ[blocks + 3], 141);

    // The rewritten template still verifies and learns on.
    const verify_outcome again = verify(templ, probe_item(f, {}), 1);
    EXPECT_EQ(again.verified, 1);
    EXPECT_EQ(again.updated, 1);
    EXPECT_GT(templ[blocks + 3], 141);
}

TEST_F(verify_learning, enciphered_template_keeps_its_cipher)
{
    feature_options o = learning(100);
    o.purpose = 1;
    bytes templ = capture_features(f, {}, o).tea_item();
    const bytes before = templ;
    const verify_outcome v = verify(templ, probe_item(f, {}), 1);
    ASSERT_EQ(v.verified, 1);
    EXPECT_EQ(v.updated, 1);
    EXPECT_NE(templ, before);
    EXPECT_EQ(templ[1] & 0x40, 0x40);  // still enciphered
    EXPECT_EQ(dll.HVMC_isValidTemplate(templ.data()), 0);
    EXPECT_EQ(verify(templ, probe_item(f, {}), 0).verified, 1);
}

TEST_F(verify_learning, probe_that_does_not_verify_leaves_the_template_alone)
{
    bytes templ = view_item(f, {}, learning());
    const bytes before = templ;
    // The match itself is good enough to learn from, but not for this strict a level.
    ASSERT_EQ(dll.HVMC_setSecurityLevel(handle, 1e-30), 0);
    const verify_outcome o = verify(templ, probe_item(f, {}), 1);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.verified, 0);
    EXPECT_EQ(o.updated, 0);
    EXPECT_EQ(templ, before);

    const verify_outcome other = verify(templ, probe_item(make_finger(62, 45), {}), 1);
    EXPECT_EQ(other.verified, 0);
    EXPECT_EQ(other.updated, 0);
    EXPECT_EQ(templ, before);
}

TEST_F(verify_learning, match_at_or_below_the_learning_score_changes_nothing)
{
    registry.set_float("MC_8", 1000.0f);
    new_context();
    bytes templ = view_item(f, {}, learning());
    const bytes before = templ;
    const verify_outcome o = verify(templ, probe_item(f, {}), 1);
    EXPECT_EQ(o.verified, 1);
    EXPECT_EQ(o.updated, 0);
    EXPECT_EQ(templ, before);
}

TEST_F(verify_learning, template_without_learned_values_warns_and_verifies)
{
    bytes templ = view_item(f, {});
    const bytes before = templ;
    const bytes probe = probe_item(f, {});
    const verify_outcome o = verify(templ, probe, 1);
    EXPECT_EQ(o.result, kNoLearning);
    EXPECT_EQ(o.verified, 1);
    EXPECT_EQ(o.updated, 0);
    EXPECT_EQ(templ, before);
    int32_t verified = 0;
    EXPECT_EQ(api.MC_verifyFeatures(handle, static_cast<int32_t>(templ.size()), templ.data(),
                                    static_cast<int32_t>(probe.size()), probe.data(), 1, nullptr, nullptr, nullptr,
                                    &verified),
              4);
}

TEST_F(verify_learning, without_do_learning_nothing_is_written)
{
    bytes templ = view_item(f, {}, learning());
    const bytes before = templ;
    const verify_outcome o = verify(templ, probe_item(f, {}), 0);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.verified, 1);
    EXPECT_EQ(o.updated, 0);
    EXPECT_EQ(templ, before);
}

TEST_F(verify_learning, early_decision_learns_only_from_the_view_it_compared)
{
    std::vector<bytes> items;
    for (int i = 0; i < 4; ++i) {
        capture c;
        c.jitter_px = i ? 1 : 0;
        c.seed = 70 + i;
        items.push_back(view_item(f, c, learning()));
    }
    bytes templ;
    std::vector<size_t> starts;
    for (size_t i = 0; i < items.size(); ++i) {
        starts.push_back(templ.size());
        bytes item = items[i];
        if (i + 1 < items.size())
            item[1] = static_cast<uint8_t>(item[1] | 0x10);
        templ.insert(templ.end(), item.begin(), item.end());
    }
    const bytes before = templ;
    const verify_outcome o = verify(templ, probe_item(f, {}), 1);
    ASSERT_EQ(o.verified, 1);
    EXPECT_EQ(o.updated, 1);
    ASSERT_EQ(templ.size(), before.size());
    EXPECT_FALSE(std::equal(templ.begin(), templ.begin() + starts[1], before.begin()));
    EXPECT_TRUE(std::equal(templ.begin() + starts[1], templ.end(), before.begin() + starts[1]));
}

// An item of the older layout keeps its learned value inside the payload, 16 bytes before its
// end. Its rewrite drops what follows the map and writes a block area (learned value and end:
// 5 bytes) in its place: after 4 such bytes the view grows by one.
bytes old_layout_view(const finger& f)
{
    feature_options o;
    o.purpose = 1;
    feature_builder b = capture_features(f, {}, o);
    b.old_learned_byte(true).flags(0x0400).raw_tail(bytes(4, 0x40));
    return b.tea_item();
}

TEST_F(verify_learning, rewrite_that_would_outgrow_the_template_length_is_not_made)
{
    bytes templ = old_layout_view(f);
    const int32_t exact = static_cast<int32_t>(templ.size());
    ASSERT_EQ(dll.HVMC_getRealFeaturesLen(templ.data()), exact);
    const bytes before = templ;
    const verify_outcome o = verify(templ, exact, probe_item(f, {}), 1);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.verified, 1);
    EXPECT_EQ(o.updated, 0);
    EXPECT_EQ(templ, before);
}

TEST_F(verify_learning, rewrite_grows_into_room_the_caller_gives)
{
    bytes templ = old_layout_view(f);
    const size_t exact = templ.size();
    templ.resize(exact + 1, 0xCC);  // the caller's template length has one byte of room
    const verify_outcome o = verify(templ, static_cast<int32_t>(templ.size()), probe_item(f, {}), 1);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.verified, 1);
    EXPECT_EQ(o.updated, 1);
    const int32_t grown = dll.HVMC_getRealFeaturesLen(templ.data());
    EXPECT_EQ(grown, static_cast<int32_t>(exact) + 1);
    EXPECT_LE(grown, static_cast<int32_t>(templ.size()));
    EXPECT_EQ(dll.HVMC_isValidTemplate(templ.data()), 0);
    EXPECT_EQ(verify(templ, grown, probe_item(f, {}), 0).verified, 1);
}

}  // namespace
