// Identification through the legacy exports: one probe among candidate templates, the ranking of
// the candidate records, the early stop, the population, groups and bad calls.
#include <algorithm>
#include <cstring>

#include "enrol_support.h"

namespace {

uint32_t code(HVMC_RESULT r) { return static_cast<uint32_t>(r); }

capture window()
{
    capture c;
    c.window_x = 30;
    c.window_y = 35;
    return c;
}

// A probe of the same region, turned, shifted, jittered and with losses.
capture disturbed(unsigned seed)
{
    capture c = window();
    c.rotation_deg = 7;
    c.dx = 9;
    c.dy = -6;
    c.jitter_px = 1.5;
    c.jitter_deg = 4;
    c.drop = 0.15;
    c.seed = seed;
    return c;
}

finger candidate_finger(int k) { return make_finger(3000 + static_cast<unsigned>(k), 45, 460, 320); }

bytes candidate_template(int k) { return view_item(candidate_finger(k), window()); }

class identify_fixture : public verify_fixture {
protected:
    struct candidates {
        std::vector<bytes> templates;
        std::vector<int32_t> lengths;
        std::vector<const uint8_t*> pointers;
        void add(const bytes& t)
        {
            templates.push_back(t);
        }
        // Call after the last add (the vector may move its elements while it grows).
        void seal()
        {
            lengths.clear();
            pointers.clear();
            for (const bytes& t : templates) {
                lengths.push_back(static_cast<int32_t>(t.size()));
                pointers.push_back(t.data());
            }
        }
        int32_t count() const { return static_cast<int32_t>(templates.size()); }
    };

    // Templates of n fingers other than the probes' ones.
    static candidates unrelated(int n)
    {
        candidates c;
        for (int k = 0; k < n; ++k)
            c.add(candidate_template(k));
        return c;
    }

    struct ranked {
        HVMC_RESULT result = 0;
        int32_t hits = -1;
        std::vector<MC_CandidateResult> records;
    };

    ranked identify(candidates& c, const bytes& probe, int32_t hits_wanted, int32_t all_wanted = 1,
                    int32_t population = 1)
    {
        c.seal();
        ranked r;
        r.records.resize(static_cast<size_t>(hits_wanted));
        std::memset(r.records.data(), 0xCD, r.records.size() * sizeof(MC_CandidateResult));
        r.result = dll.MC_identifyFeaturesCandidates(handle, all_wanted, population, c.count(), c.lengths.data(),
                                                     c.pointers.data(), static_cast<int32_t>(probe.size()),
                                                     probe.data(), hits_wanted, &r.hits, r.records.data());
        return r;
    }

    // The probability (percent) that a verification gives for each candidate.
    std::vector<double> verified_probabilities(candidates& c, const bytes& probe)
    {
        std::vector<double> p;
        for (bytes& t : c.templates)
            p.push_back(verify(t, probe).probability * 100.0);
        return p;
    }

    // The ranking as the interface describes it: each candidate in turn goes before the first
    // record whose probability is greater or equal.
    static std::vector<int32_t> ranking_of(const std::vector<double>& p)
    {
        std::vector<int32_t> list;
        for (int32_t i = 0; i < static_cast<int32_t>(p.size()); ++i) {
            auto at = std::find_if(list.begin(), list.end(), [&](int32_t k) { return p[k] >= p[i]; });
            list.insert(at, i);
        }
        return list;
    }
};

TEST_F(identify_fixture, one_probe_among_a_hundred_candidates)
{
    candidates c = unrelated(100);
    const bytes probe = probe_item(candidate_finger(37), disturbed(1));
    const std::vector<int32_t> expected = ranking_of(verified_probabilities(c, probe));
    ASSERT_EQ(expected[0], 37);

    const ranked r = identify(c, probe, 5);
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.hits, 1);
    for (size_t i = 0; i < r.records.size(); ++i) {
        SCOPED_TRACE(i);
        const MC_CandidateResult& rec = r.records[i];
        EXPECT_EQ(rec.index, expected[i]);
        if (i == 0) {
            EXPECT_LE(rec.category, 2);
        } else {
            EXPECT_EQ(rec.category, 3);
            EXPECT_GE(rec.probability, r.records[i - 1].probability);
        }
        const uint8_t zero[16] = {};
        EXPECT_EQ(std::memcmp(rec.reserved0, zero, 16), 0);
        EXPECT_EQ(rec.reserved1, 0);
        EXPECT_EQ(rec.reserved2, 0);
    }
    EXPECT_LT(r.records[0].probability, 0.001);  // percent
    EXPECT_GT(r.records[1].probability, 0.001);

    // The single best through MC_identifyFeatures: the same candidate and probability.
    int32_t index = -1, found = -1;
    double probability = -1;
    EXPECT_EQ(dll.MC_identifyFeatures(handle, 1, 1, c.count(), c.lengths.data(), c.pointers.data(),
                                      static_cast<int32_t>(probe.size()), probe.data(), &probability, &index, &found),
              0);
    EXPECT_EQ(index, 37);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(probability, r.records[0].probability);
}

TEST_F(identify_fixture, early_stop_after_enough_verified_candidates)
{
    // Candidates 1 and 3 are the probe's finger; candidate 4 does not decode, so it must never be
    // compared when the loop stops after the second hit.
    const finger mate = candidate_finger(7);
    candidates c;
    c.add(candidate_template(1));
    c.add(view_item(mate, window()));
    c.add(candidate_template(2));
    capture other_view = window();
    other_view.rotation_deg = -4;
    other_view.dx = -8;
    c.add(view_item(mate, other_view));
    bytes garbage = candidate_template(3);
    garbage[4] = 9;  // kind 9
    c.add(garbage);
    const bytes probe = probe_item(mate, disturbed(2));

    const ranked stopped = identify(c, probe, 2, 0);
    ASSERT_EQ(stopped.result, 0);
    EXPECT_EQ(stopped.hits, 2);
    std::vector<int32_t> indices = {stopped.records[0].index, stopped.records[1].index};
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (std::vector<int32_t>{1, 3}));
    EXPECT_LE(stopped.records[0].probability, stopped.records[1].probability);

    // Every candidate compared: the broken one ends the identification with its error.
    const ranked all = identify(c, probe, 2, 1);
    EXPECT_EQ(code(all.result), 0x85BA0020u);
    EXPECT_EQ(all.hits, 0);
}

TEST_F(identify_fixture, no_candidate_verifies)
{
    candidates c = unrelated(10);
    const bytes probe = probe_item(candidate_finger(99), disturbed(3));
    const std::vector<int32_t> expected = ranking_of(verified_probabilities(c, probe));
    const ranked r = identify(c, probe, 3, 0);
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.hits, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.records[i].index, expected[i]);
        EXPECT_EQ(r.records[i].category, 3);
    }
    int32_t index = -1, found = -1;
    EXPECT_EQ(dll.MC_identifyFeatures(handle, 0, 1, c.count(), c.lengths.data(), c.pointers.data(),
                                      static_cast<int32_t>(probe.size()), probe.data(), nullptr, &index, &found),
              0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(index, expected[0]);  // the best one, verified or not
}

TEST_F(identify_fixture, equal_probabilities_put_the_later_candidate_first)
{
    const finger mate = candidate_finger(5);
    const bytes probe = probe_item(mate, disturbed(4));
    candidates same;
    for (int k = 0; k < 6; ++k)
        same.add(candidate_template(11));
    const ranked r = identify(same, probe, 6);
    ASSERT_EQ(r.result, 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.records[i].index, 5 - i);

    candidates mixed;
    mixed.add(view_item(mate, window()));
    mixed.add(candidate_template(12));
    mixed.add(view_item(mate, window()));
    const ranked m = identify(mixed, probe, 3);
    ASSERT_EQ(m.result, 0);
    EXPECT_EQ(m.hits, 2);
    EXPECT_EQ(m.records[0].index, 2);
    EXPECT_EQ(m.records[1].index, 0);
    EXPECT_EQ(m.records[2].index, 1);
}

TEST_F(identify_fixture, population_divides_the_level_up_to_its_setting)
{
    const finger mate = candidate_finger(6);
    candidates c;
    c.add(view_item(mate, window()));
    const bytes probe = probe_item(mate, disturbed(5));
    const double p = verified_probabilities(c, probe)[0];  // percent
    ASSERT_GT(p, 0.0);
    ASSERT_LT(p * 6, 1.0);

    const struct {
        double level;  // times p
        int32_t population;
        int32_t verified;
    } cases[] = {{4, 1, 1}, {4, 5, 0}, {6, 5, 1}, {6, 9, 1}, {6, 100, 1}, {0.5, 1, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.level << " p, population " << k.population);
        ASSERT_EQ(dll.HVMC_setSecurityLevel(handle, k.level * p), 0);
        const ranked r = identify(c, probe, 1, 1, k.population);
        ASSERT_EQ(r.result, 0);
        EXPECT_EQ(r.hits, k.verified);
    }
    // MC_31 bounds the divisor: at 10, a population of 9 divides by 9.
    registry.set_int("MC_31", 10);
    new_context();
    ASSERT_EQ(dll.HVMC_setSecurityLevel(handle, 6 * p), 0);
    EXPECT_EQ(identify(c, probe, 1, 1, 9).hits, 0);
    EXPECT_EQ(identify(c, probe, 1, 1, 5).hits, 1);
}

TEST_F(identify_fixture, groups_report_the_position_within_the_group)
{
    const finger mate = candidate_finger(8);
    const bytes probe = probe_item(mate, disturbed(6));
    std::vector<bytes> others;
    for (int k = 0; k < 9; ++k)
        others.push_back(candidate_template(20 + k));
    const bytes mated = view_item(mate, window());

    const struct {
        std::vector<int32_t> counts;
        int mated_at;  // combined position
        int32_t index;
    } cases[] = {{{3, 2, 4}, 4, 1}, {{3, 2, 4}, 0, 0}, {{3, 2, 4}, 8, 3}, {{0, 3}, 1, 1}, {{10}, 9, 9}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.mated_at);
        std::vector<MC_IdentifyGroup> groups;
        int position = 0;
        for (int32_t n : k.counts) {
            MC_IdentifyGroup g{};
            g.count = n;
            for (int32_t t = 0; t < n; ++t, ++position) {
                const bytes& item = position == k.mated_at ? mated : others[static_cast<size_t>(position) % 9];
                g.lengths[t] = static_cast<int32_t>(item.size());
                g.templates[t] = item.data();
            }
            groups.push_back(g);
        }
        int32_t index = -1, found = -1;
        double probability = -1;
        EXPECT_EQ(dll.MC_multIdentifyFeatures(handle, 1, static_cast<int32_t>(groups.size()), groups.data(),
                                              static_cast<int32_t>(probe.size()), probe.data(), &probability, &index,
                                              &found),
                  0);
        EXPECT_EQ(index, k.index);
        EXPECT_EQ(found, 1);
        EXPECT_LT(probability, 0.001);
    }

    MC_IdentifyGroup bad[2]{};
    bad[0].count = 1;
    bad[0].lengths[0] = static_cast<int32_t>(mated.size());
    bad[0].templates[0] = mated.data();
    int32_t index = -1, found = -1;
    const auto mult = [&](int32_t group_count, const MC_IdentifyGroup* groups) {
        return code(dll.MC_multIdentifyFeatures(handle, 1, group_count, groups, static_cast<int32_t>(probe.size()),
                                                probe.data(), nullptr, &index, &found));
    };
    bad[1].count = 11;
    EXPECT_EQ(mult(2, bad), 0x80070057u);
    bad[1].count = -1;
    EXPECT_EQ(mult(2, bad), 0x80070057u);
    EXPECT_EQ(mult(0, bad), 0x80070057u);
    EXPECT_EQ(mult(1, nullptr), 0x80070057u);
    bad[1].count = 0;
    EXPECT_EQ(mult(2, bad), 0u);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(dll.MC_multIdentifyFeatures(handle, 1, 2, bad, static_cast<int32_t>(probe.size()), probe.data(),
                                          nullptr, nullptr, &found),
              -2);
}

TEST_F(identify_fixture, bad_calls_give_their_codes)
{
    candidates c;
    c.add(candidate_template(1));
    c.add(candidate_template(2));
    c.seal();
    const bytes probe = probe_item(candidate_finger(1), disturbed(7));
    bytes broken = candidate_template(3);
    broken[4] = 9;
    const uint8_t* broken_pointers[2] = {broken.data(), broken.data()};
    const int32_t broken_lengths[2] = {static_cast<int32_t>(broken.size()), static_cast<int32_t>(broken.size())};

    struct call {
        const char* what;
        int32_t all_wanted = 1, population = 1, count = 2, hits_wanted = 1, features_length = -1;
        bool null_features = false, null_hits = false, null_results = false, null_lengths = false,
             null_templates = false, bad_handle = false;
        uint32_t expected = 0;
    };
    std::vector<call> calls(12);
    calls[0].what = "all-wanted 2", calls[0].all_wanted = 2, calls[0].expected = 0x80070057;
    calls[1].what = "population 0", calls[1].population = 0, calls[1].expected = 0x80070057;
    calls[2].what = "no candidates", calls[2].count = 0, calls[2].expected = 0x80070057;
    calls[3].what = "no hits wanted", calls[3].hits_wanted = 0, calls[3].expected = 0x80070057;
    calls[4].what = "more hits than candidates", calls[4].hits_wanted = 3, calls[4].expected = 0x80070057;
    calls[5].what = "no feature set", calls[5].null_features = true, calls[5].expected = 0x80070057;
    calls[6].what = "no hits-found place", calls[6].null_hits = true, calls[6].expected = 0x80070057;
    calls[7].what = "no result records", calls[7].null_results = true, calls[7].expected = 0x80070057;
    calls[8].what = "no length array", calls[8].null_lengths = true, calls[8].expected = 0x80070057;
    calls[9].what = "no template array", calls[9].null_templates = true, calls[9].expected = 0x80070057;
    calls[10].what = "feature set shorter than its item";
    calls[10].features_length = static_cast<int32_t>(probe.size()) - 1, calls[10].expected = 0x85BA0010;
    calls[11].what = "bad handle", calls[11].bad_handle = true, calls[11].expected = 0x85BA0011;
    for (const call& k : calls) {
        SCOPED_TRACE(k.what);
        MC_CandidateResult results[3];
        int32_t hits = -1;
        const int32_t r = dll.MC_identifyFeaturesCandidates(
            k.bad_handle ? handle ^ 0x40 : handle, k.all_wanted, k.population, k.count,
            k.null_lengths ? nullptr : c.lengths.data(), k.null_templates ? nullptr : c.pointers.data(),
            k.features_length >= 0 ? k.features_length : static_cast<int32_t>(probe.size()),
            k.null_features ? nullptr : probe.data(), k.hits_wanted, k.null_hits ? nullptr : &hits,
            k.null_results ? nullptr : results);
        EXPECT_EQ(code(r), k.expected);
        if (!k.null_hits && k.expected == 0x85BA0011) {
            EXPECT_EQ(hits, 0);
        }
    }

    // Room for more hits than memory holds: no memory, before any candidate is read.
    {
        MC_CandidateResult results[1];
        std::memset(results, 0xEE, sizeof results);
        int32_t hits = -1;
        EXPECT_EQ(code(dll.MC_identifyFeaturesCandidates(handle, 0, 1, INT32_MAX, c.lengths.data(), c.pointers.data(),
                                                         static_cast<int32_t>(probe.size()), probe.data(), INT32_MAX,
                                                         &hits, results)),
                  0x8007000Eu);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(results)[0], 0xEE);
    }

    // MC_identifyFeatures needs both outputs and compares nothing without them.
    int32_t index = -1, found = -1;
    EXPECT_EQ(dll.MC_identifyFeatures(handle, 1, 1, 2, broken_lengths, broken_pointers,
                                      static_cast<int32_t>(probe.size()), probe.data(), nullptr, &index, nullptr),
              -2);
    EXPECT_EQ(dll.MC_identifyFeatures(handle, 1, 1, 2, broken_lengths, broken_pointers,
                                      static_cast<int32_t>(probe.size()), probe.data(), nullptr, nullptr, &found),
              -2);
    EXPECT_EQ(code(dll.MC_identifyFeatures(handle, 1, 1, 2, broken_lengths, broken_pointers,
                                           static_cast<int32_t>(probe.size()), probe.data(), nullptr, &index, &found)),
              0x85BA0020u);

    // Not initialised.
    ASSERT_EQ(dll.HVMC_closeContext(handle), 0);
    handle = 0;
    ASSERT_EQ(dll.HVMC_terminate(), 0);
    MC_CandidateResult results[1];
    int32_t hits = -1;
    EXPECT_EQ(code(dll.MC_identifyFeaturesCandidates(1, 1, 1, 2, c.lengths.data(), c.pointers.data(),
                                                     static_cast<int32_t>(probe.size()), probe.data(), 1, &hits,
                                                     results)),
              0x85BA0001u);
    EXPECT_EQ(code(dll.MC_identifyFeatures(1, 1, 1, 2, c.lengths.data(), c.pointers.data(),
                                           static_cast<int32_t>(probe.size()), probe.data(), nullptr, &index, &found)),
              0x85BA0001u);
    MC_IdentifyGroup group{};
    EXPECT_EQ(code(dll.MC_multIdentifyFeatures(1, 1, 1, &group, static_cast<int32_t>(probe.size()), probe.data(),
                                               nullptr, &index, &found)),
              0x85BA0001u);
    ASSERT_EQ(dll.HVMC_init(), 0);  // for the fixture's own stop
}

TEST_F(identify_fixture, enrolled_templates_identify_their_finger)
{
    // Templates the library made, enciphered, of four-view and one-view kinds mixed.
    candidates c;
    for (int k = 0; k < 6; ++k) {
        const finger f = enrol_finger(40 + static_cast<unsigned>(k));
        std::vector<bytes> sets;
        for (int n = 0; n < 4; ++n)
            sets.push_back(enrol_set(f, impression(n)));
        enrolment e = enrol(handle, k % 2 ? 0x40000000u : 0u, sets);
        ASSERT_EQ(e.result, 0);
        ASSERT_EQ(e.created, 1);
        e.templ.resize(static_cast<size_t>(e.length()));
        c.add(e.templ);
    }
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        capture probe_capture = impression(k);
        probe_capture.seed += 200;
        const bytes probe = probe_of(enrol_finger(40 + static_cast<unsigned>(k)), probe_capture);
        const ranked r = identify(c, probe, 2);
        ASSERT_EQ(r.result, 0);
        EXPECT_EQ(r.hits, 1);
        EXPECT_EQ(r.records[0].index, k);
    }
}

}  // namespace
