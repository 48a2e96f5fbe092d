// Enrolment through the exports: templates from four impressions of a finger, their views and
// order, the learning data, a stray set, device codes, the capacity bound and bad calls.
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "enrol_support.h"
#include "matcher/configuration/context_settings.h"
#include "matcher/enrolment/enrol.h"

namespace {

constexpr uint32_t kMultiView = 0x00000000;   // single view not allowed: four views
constexpr uint32_t kMultiLearned = 0x00000001;
constexpr uint32_t kSingleView = 0x40000000;
constexpr uint32_t kSingleLearned = 0x40000001;

uint32_t code(HVMC_RESULT r) { return static_cast<uint32_t>(r); }

class enrol_fixture : public verify_fixture {
protected:
    static std::vector<bytes> sets_of(const finger& f, int count = 4)
    {
        std::vector<bytes> sets;
        for (int n = 0; n < count; ++n)
            sets.push_back(enrol_set(f, impression(n)));
        return sets;
    }
    // A fresh capture of impression n: the same placement, new jitter and losses.
    static bytes fresh_probe(const finger& f, int n)
    {
        capture c = impression(n);
        c.seed += 100;
        return probe_of(f, c);
    }
    HVMC_RESULT verify_probe(bytes& templ, const bytes& probe, int32_t* verified)
    {
        const verify_outcome o = verify(templ, probe);
        *verified = o.verified;
        return o.result;
    }
};

// The ranking the library's own selection gives for the library's own pairwise scores, worked
// out in this process with the built-in settings (those the registry holds here).
std::vector<int> expected_ranking(const std::vector<bytes>& sets)
{
    auto context = std::make_unique<MC_Context>();
    EXPECT_EQ(MA_intInitContext(*context), 0);
    PF_FeatureRecord records[4];
    const PF_FeatureRecord* pointers[4];
    for (size_t i = 0; i < sets.size(); ++i) {
        EXPECT_EQ(PF_unpackFeatures(sets[i].data(), sets[i].size(), nullptr, &records[i], nullptr, nullptr), 0);
        pointers[i] = &records[i];
    }
    MC_RegPairTable table{};
    EXPECT_EQ(MC_intMatchRegFeatures(*context, static_cast<int32_t>(sets.size()), pointers, &table), 0);
    MC_RegSelection selection;
    EXPECT_EQ(MC_intSelectConsistentSets(*context, table, static_cast<int32_t>(sets.size()), &selection), 0);
    EXPECT_EQ(selection.consistent, 1);
    return std::vector<int>(selection.kept, selection.kept + selection.count);
}

TEST_F(enrol_fixture, four_impressions_make_a_four_view_template_in_ranking_order)
{
    const finger f = enrol_finger(5);
    const std::vector<bytes> sets = sets_of(f);
    enrolment e = enrol(handle, kMultiView, sets);
    ASSERT_EQ(e.result, 0);
    EXPECT_EQ(e.created, 1);

    const std::vector<decoded_view> views = decode_template(e.templ);
    ASSERT_EQ(views.size(), 4u);
    std::vector<int> sources;
    for (size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(i);
        const PF_FeatureRecord& v = views[i].record;
        EXPECT_EQ(views[i].item_flags, i < 3 ? 0xF800 : 0xE800);  // TEA, blocks, continuation
        EXPECT_EQ(v.purpose, 1);
        EXPECT_EQ(v.view_kind, 6);
        EXPECT_EQ(v.flags & 0x93000000u, 0x92000000u);  // bits 31, 28 and 25; not 24
        EXPECT_EQ(v.block6, 5);
        EXPECT_EQ(v.block9, kMultiView);
        EXPECT_EQ(v.learned, 0);
        EXPECT_EQ(views[i].learned.present, 0);
        EXPECT_GT(v.set_value, 0.5f);  // the share of minutiae paired with the other sets
        EXPECT_LE(v.set_value, 1.0f);
        sources.push_back(source_of(v, sets));
    }
    EXPECT_EQ(sources, expected_ranking(sets));

    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        int32_t verified = -1;
        EXPECT_EQ(verify_probe(e.templ, fresh_probe(f, n), &verified), 0);
        EXPECT_EQ(verified, 1);
        EXPECT_EQ(verify_probe(e.templ, fresh_probe(enrol_finger(500 + n), n), &verified), 0);
        EXPECT_EQ(verified, 0);
    }
    // The authenticator is the one a verification against this template gives.
    const verify_outcome o = verify(e.templ, fresh_probe(f, 0));
    ASSERT_EQ(o.verified, 1);
    EXPECT_EQ(std::memcmp(o.authenticator, e.authenticator, 16), 0);
}

// The learning table's values after packing: bytes of (v + 1/480) x 240, read back as byte / 240.
float packed_value(float v)
{
    const int b = static_cast<int>((v + 1.0f / 480) * 240);
    return b == 0 ? 1.0f / 960 : b == 240 ? 0.99895835f : b / 240.0f;
}

TEST_F(enrol_fixture, per_minutia_values_come_from_the_learning_table)
{
    const float table[4][4] = {{0.306f, 0.227f, 0.183f, 0.175f},
                               {0, 0.63f, 0.479f, 0.353f},
                               {0, 0, 0.759f, 0.634f},
                               {0, 0, 0, 0.873f}};
    std::set<float> allowed;  // row d, column max(c, d): the upper triangle
    for (int d = 0; d < 4; ++d)
        for (int c = d; c < 4; ++c)
            allowed.insert(packed_value(table[d][c]));
    const finger f = enrol_finger(6);
    enrolment e = enrol(handle, kMultiView, sets_of(f));
    ASSERT_EQ(e.result, 0);
    for (const decoded_view& v : decode_template(e.templ)) {
        int seen_everywhere = 0;
        for (int j = 0; j < v.record.count; ++j) {
            EXPECT_EQ(allowed.count(v.record.minutiae[j].value), 1u) << v.record.minutiae[j].value;
            seen_everywhere += v.record.minutiae[j].value == packed_value(0.873f);
        }
        // Most minutiae of a view found a partner in all three other impressions.
        EXPECT_GT(seen_everywhere, v.record.count / 2);
    }
}

TEST_F(enrol_fixture, learned_value_flag_and_single_view_templates)
{
    const finger f = enrol_finger(7);
    const std::vector<bytes> sets = sets_of(f);
    const std::vector<int> ranking = expected_ranking(sets);

    enrolment learned = enrol(handle, kMultiLearned, sets);
    ASSERT_EQ(learned.result, 0);
    for (const decoded_view& v : decode_template(learned.templ)) {
        EXPECT_EQ(v.item_flags & 0x0400, 0x0400);
        EXPECT_EQ(v.record.learned, 1);
        EXPECT_EQ(v.learned.present, 1);
        EXPECT_EQ(v.learned.value, v.record.set_value);
        EXPECT_EQ(v.record.block9, kMultiLearned);
    }
    const verify_outcome o = verify(learned.templ, fresh_probe(f, 1), 1);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.verified, 1);

    for (uint32_t flags : {kSingleView, kSingleLearned}) {
        SCOPED_TRACE(flags);
        enrolment single = enrol(handle, flags, sets);
        ASSERT_EQ(single.result, 0);
        EXPECT_EQ(single.created, 1);
        const std::vector<decoded_view> views = decode_template(single.templ);
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(source_of(views[0].record, sets), ranking[0]);  // the first-ranked set
        EXPECT_EQ(views[0].record.flags & 0x90000000u, 0u);        // no learning data
        EXPECT_EQ(views[0].record.learned, static_cast<int32_t>(flags & 1));
        for (int n = 0; n < 4; ++n) {
            int32_t verified = -1;
            EXPECT_EQ(verify_probe(single.templ, fresh_probe(f, n), &verified), 0);
            EXPECT_EQ(verified, 1) << n;
        }
    }
}

TEST_F(enrol_fixture, a_stray_set_is_dropped_or_no_template_is_made)
{
    const finger f = enrol_finger(8);
    const finger stray = enrol_finger(800);
    const std::vector<bytes> sets = {enrol_set(f, impression(0)), enrol_set(f, impression(1)),
                                     enrol_set(stray, impression(2)), enrol_set(f, impression(3))};
    enrolment e = enrol(handle, kMultiView, sets);
    ASSERT_EQ(e.result, 0);
    ASSERT_EQ(e.created, 1);
    const std::vector<decoded_view> views = decode_template(e.templ);
    ASSERT_EQ(views.size(), 4u);
    std::vector<int> kept;
    for (int i = 0; i < 3; ++i)
        kept.push_back(source_of(views[i].record, sets));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<int>{0, 1, 3}));
    // The fourth view repeats the first: the same item, only the continuation flag differs.
    size_t o0, l0, o3, l3;
    ASSERT_EQ(PF_locateChainItem(e.templ.data(), e.templ.size(), 0, &o0, &l0), 0);
    ASSERT_EQ(PF_locateChainItem(e.templ.data(), e.templ.size(), 3, &o3, &l3), 0);
    ASSERT_EQ(l0, l3);
    EXPECT_EQ(e.templ[o0 + 1] & ~0x10, e.templ[o3 + 1]);
    EXPECT_TRUE(std::equal(e.templ.begin() + o0 + 2, e.templ.begin() + o0 + l0, e.templ.begin() + o3 + 2));
    int32_t verified = -1;
    EXPECT_EQ(verify_probe(e.templ, fresh_probe(stray, 2), &verified), 0);
    EXPECT_EQ(verified, 0);
    EXPECT_EQ(verify_probe(e.templ, fresh_probe(f, 2), &verified), 0);
    EXPECT_EQ(verified, 1);

    registry.set_int("MC_26", 0);
    new_context();
    enrolment none = enrol(handle, kMultiView, sets);
    EXPECT_EQ(none.result, 0);
    EXPECT_EQ(none.created, 0);
    EXPECT_TRUE(std::all_of(none.templ.begin(), none.templ.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(enrol_fixture, sets_of_two_devices_are_refused_and_an_unknown_device_warns)
{
    const finger f = enrol_finger(9);
    std::vector<bytes> sets;
    for (int n = 0; n < 4; ++n)
        sets.push_back(enrol_set(f, impression(n), n == 2 ? 1 : 0));
    enrolment mixed = enrol(handle, kMultiView, sets);
    EXPECT_EQ(code(mixed.result), 0x85BA0015u);
    EXPECT_EQ(mixed.created, 0);
    EXPECT_TRUE(std::all_of(mixed.templ.begin(), mixed.templ.end(), [](uint8_t b) { return b == 0; }));

    // Device 7 has no settings key: the settings of device 0 apply, with a warning.
    for (int n = 0; n < 4; ++n)
        sets[n] = enrol_set(f, impression(n), 7);
    enrolment unknown = enrol(handle, kMultiView, sets);
    EXPECT_EQ(code(unknown.result), 0x45BA000Bu);
    EXPECT_EQ(unknown.created, 1);
    for (const decoded_view& v : decode_template(unknown.templ))
        EXPECT_EQ(v.record.device_code, 7);
    // The settings stay in force for the next enrolment of that device: no second warning.
    EXPECT_EQ(enrol(handle, kMultiView, sets).result, 0);
    new_context();

    std::vector<const uint8_t*> pointers;
    for (const bytes& s : sets)
        pointers.push_back(s.data());
    bytes out(4096);
    int32_t created = -1;
    EXPECT_EQ(dll.MC_generateRegFeatures(handle, kMultiView, 4, static_cast<int32_t>(sets[0].size()), pointers.data(),
                                         4096, out.data(), nullptr, &created),
              11);
    EXPECT_EQ(created, 1);
    sets[1] = enrol_set(f, impression(1), 0);
    pointers[1] = sets[1].data();
    EXPECT_EQ(dll.MC_generateRegFeatures(handle, kMultiView, 4, static_cast<int32_t>(sets[0].size()), pointers.data(),
                                         4096, out.data(), nullptr, &created),
              -21);
}

// Device code 255 means "none": its sets are refused on a fresh context as after a
// verification, rather than making a template that no verification accepts.
TEST_F(enrol_fixture, sets_of_device_255_are_refused)
{
    const finger f = enrol_finger(9);
    std::vector<bytes> sets;
    for (int n = 0; n < 4; ++n)
        sets.push_back(enrol_set(f, impression(n), 255));
    for (uint32_t flags : {kMultiView, kSingleView}) {
        SCOPED_TRACE(flags);
        new_context();
        const enrolment e = enrol(handle, flags, sets);
        EXPECT_EQ(code(e.result), 0x85BA000Au);
        EXPECT_EQ(e.created, 0);
        EXPECT_TRUE(std::all_of(e.templ.begin(), e.templ.end(), [](uint8_t b) { return b == 0; }));
    }
    // The context still enrols and verifies another device's sets.
    const std::vector<bytes> good = sets_of(f);
    enrolment e = enrol(handle, kMultiView, good);
    ASSERT_EQ(e.result, 0);
    ASSERT_EQ(e.created, 1);
    e.templ.resize(static_cast<size_t>(e.length()));
    int32_t verified = 0;
    EXPECT_EQ(verify_probe(e.templ, fresh_probe(f, 1), &verified), 0);
    EXPECT_EQ(verified, 1);
}

TEST_F(enrol_fixture, capacity_bound_is_exact)
{
    // The base lengths: the block area of all record flags of the template's kind (multi-view
    // 108 bytes, single-view 29) and 4 more with a learned value.
    const struct {
        uint32_t flags;
        int32_t bound;
    } cases[] = {{kMultiView, 4 * 108 + 800}, {kMultiLearned, 4 * 112 + 800}, {kSingleView, 29 + 200},
                 {kSingleLearned, 33 + 200}};
    const std::vector<bytes> sets = sets_of(enrol_finger(10));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        int32_t recommended = 0, minimum = 0;
        ASSERT_EQ(dll.HVMC_getFeaturesLen(1, c.flags, &recommended, &minimum), 0);
        EXPECT_EQ(minimum, c.bound);
        const enrolment at = enrol(handle, c.flags, sets, c.bound);
        EXPECT_EQ(at.result, 0);
        EXPECT_EQ(at.created, 1);
        EXPECT_LE(at.length(), c.bound);
        const enrolment short_by_one = enrol(handle, c.flags, sets, c.bound - 1);
        EXPECT_EQ(code(short_by_one.result), 0x85BA0010u);
        EXPECT_EQ(short_by_one.created, 0);
    }
    // A buffer far larger than any item packs the same template.
    const enrolment usual = enrol(handle, kMultiView, sets, 4096);
    const enrolment large = enrol(handle, kMultiView, sets, 300000);
    ASSERT_EQ(large.result, 0);
    ASSERT_EQ(usual.length(), large.length());
    EXPECT_TRUE(std::equal(usual.templ.begin(), usual.templ.begin() + usual.length(), large.templ.begin()));
    EXPECT_TRUE(std::all_of(large.templ.begin() + large.length(), large.templ.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(enrol_fixture, missing_learning_table_stops_only_multi_view_templates)
{
    registry.set_map("MC_PP5", "missing");
    new_context();
    const std::vector<bytes> sets = sets_of(enrol_finger(11));
    const enrolment multi = enrol(handle, kMultiView, sets);
    EXPECT_EQ(code(multi.result), 0x85BA0009u);
    EXPECT_EQ(multi.created, 0);
    const enrolment single = enrol(handle, kSingleView, sets);
    EXPECT_EQ(single.result, 0);
    EXPECT_EQ(single.created, 1);
}

TEST_F(enrol_fixture, bad_calls_give_their_codes)
{
    const std::vector<bytes> good = sets_of(enrol_finger(12));
    bytes registration = capture_features(enrol_finger(12), impression(1), feature_options{1}).plain_item();
    bytes corrupt = good[2];
    corrupt[4] = 9;  // kind 9
    struct call {
        const char* what;
        uint32_t flags = kMultiView;
        int32_t count = 4;
        int32_t first_length = -1;  // -1: the first set's size
        int32_t capacity = 4096;
        bool null_sets = false, null_buffer = false, null_created = false, bad_handle = false;
        const bytes* replace_second = nullptr;
        uint32_t expected = 0;
        int32_t legacy = 0;
        bool buffer_untouched = false;
    };
    std::vector<call> calls(11);
    calls[0] = {"flag bit 19"};
    calls[0].flags = 0x00080000;
    calls[0].expected = 0x80070057, calls[0].legacy = -2, calls[0].buffer_untouched = true;
    calls[1] = {"negative capacity"};
    calls[1].capacity = -1, calls[1].expected = 0x80070057, calls[1].legacy = -2, calls[1].buffer_untouched = true;
    calls[2] = {"no template buffer"};
    calls[2].null_buffer = true, calls[2].expected = 0x80070057, calls[2].legacy = -2;
    calls[3] = {"no created flag"};
    calls[3].null_created = true, calls[3].expected = 0x80070057, calls[3].legacy = -2;
    calls[3].buffer_untouched = true;
    calls[4] = {"three sets"};
    calls[4].count = 3, calls[4].expected = 0x80070057, calls[4].legacy = -2, calls[4].buffer_untouched = true;
    calls[5] = {"no set array"};
    calls[5].null_sets = true, calls[5].expected = 0x80070057, calls[5].legacy = -2;
    calls[5].buffer_untouched = true;
    calls[6] = {"first set shorter than its item"};
    calls[6].first_length = static_cast<int32_t>(good[0].size()) - 1, calls[6].expected = 0x85BA0010;
    calls[6].legacy = -16, calls[6].buffer_untouched = true;
    calls[7] = {"bad handle"};
    calls[7].bad_handle = true, calls[7].expected = 0x85BA0011, calls[7].legacy = -17;
    calls[8] = {"a registration set without a view kind"};
    calls[8].replace_second = &registration, calls[8].expected = 0x80070057, calls[8].legacy = -2;
    calls[9] = {"a set that does not decode"};
    calls[9].replace_second = &corrupt, calls[9].expected = 0x85BA0020, calls[9].legacy = -32;
    calls[10] = {"five sets"};
    calls[10].count = 5, calls[10].expected = 0x80070057, calls[10].legacy = -2, calls[10].buffer_untouched = true;

    for (const call& c : calls) {
        SCOPED_TRACE(c.what);
        std::vector<bytes> sets = good;
        sets.push_back(good[0]);  // room for a fifth
        if (c.replace_second)
            sets[1] = *c.replace_second;
        std::vector<const uint8_t*> pointers;
        for (const bytes& s : sets)
            pointers.push_back(s.data());
        const int32_t first = c.first_length >= 0 ? c.first_length : static_cast<int32_t>(sets[0].size());
        for (bool legacy : {false, true}) {
            bytes out(4096, 0xCD);
            int32_t created = -1;
            const HVMC_HANDLE h = c.bad_handle ? handle ^ 0x40 : handle;
            const auto generate = legacy ? dll.MC_generateRegFeatures : dll.HVMC_generateRegFeatures;
            const int32_t r = generate(h, c.flags, c.count, first, c.null_sets ? nullptr : pointers.data(), c.capacity,
                                       c.null_buffer ? nullptr : out.data(), nullptr,
                                       c.null_created ? nullptr : &created);
            if (legacy)
                EXPECT_EQ(r, c.legacy);
            else
                EXPECT_EQ(code(r), c.expected);
            if (c.buffer_untouched) {
                EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0xCD; }));
                EXPECT_EQ(created, -1);
            } else if (!c.null_buffer && !c.null_created) {
                EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0; }));
                EXPECT_EQ(created, 0);
            }
        }
    }

    // Not initialised.
    ASSERT_EQ(dll.HVMC_closeContext(handle), 0);
    handle = 0;
    ASSERT_EQ(dll.HVMC_terminate(), 0);
    std::vector<const uint8_t*> pointers;
    for (const bytes& s : good)
        pointers.push_back(s.data());
    bytes out(4096, 0xCD);
    int32_t created = -1;
    EXPECT_EQ(code(dll.HVMC_generateRegFeatures(1, kMultiView, 4, static_cast<int32_t>(good[0].size()),
                                                pointers.data(), 4096, out.data(), nullptr, &created)),
              0x85BA0001u);
    EXPECT_EQ(dll.MC_generateRegFeatures(1, kMultiView, 4, static_cast<int32_t>(good[0].size()), pointers.data(), 4096,
                                         out.data(), nullptr, &created),
              -1);
    ASSERT_EQ(dll.HVMC_init(), 0);  // for the fixture's own stop
}

}  // namespace
