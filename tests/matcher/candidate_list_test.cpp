// The bounded candidate list against the ranking written out plainly: every record goes before
// the first one of greater or equal probability, and the head of that full list is the answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "matcher/identification/candidate_list.h"

namespace {

std::vector<int32_t> plain_ranking(const std::vector<double>& p)
{
    std::vector<int32_t> list;
    for (int32_t i = 0; i < static_cast<int32_t>(p.size()); ++i) {
        auto at = std::find_if(list.begin(), list.end(), [&](int32_t k) { return p[k] >= p[i]; });
        list.insert(at, i);
    }
    return list;
}

TEST(CandidateList, KeepsTheHeadOfTheFullRanking)
{
    uint32_t state = 12345;
    auto next = [&] { return state = state * 1103515245u + 12345u; };
    for (int round = 0; round < 200; ++round) {
        const int n = 1 + static_cast<int>(next() % 40);
        std::vector<double> p;
        for (int i = 0; i < n; ++i)
            p.push_back((next() >> 16) % 6 * 0.25);  // few values: many ties
        const std::vector<int32_t> full = plain_ranking(p);
        for (int32_t capacity = 1; capacity <= n + 1; ++capacity) {
            MC_CandidateList list;
            ASSERT_EQ(list.reserve(capacity), 0);
            for (int32_t i = 0; i < n; ++i) {
                MC_CandidateRecord r;
                r.probability = p[i];
                r.index = i;
                r.category = i % 5;
                HVMC_intInsertCandidateResult(list, r);
            }
            EXPECT_EQ(list.size(), std::min(capacity, n));
            std::vector<MC_CandidateRecord> out(static_cast<size_t>(capacity));
            const int32_t got = HVMC_intCopyCandidateResults(list, out.data(), capacity);
            ASSERT_EQ(got, std::min(capacity, n));
            for (int32_t k = 0; k < got; ++k) {
                ASSERT_EQ(out[k].index, full[k]) << "round " << round << ", capacity " << capacity << ", " << k;
                EXPECT_EQ(out[k].probability, p[full[k]]);
                EXPECT_EQ(out[k].category, full[k] % 5);
            }
        }
    }
}

TEST(CandidateList, RoomIsRequired)
{
    MC_CandidateList list;
    EXPECT_EQ(static_cast<uint32_t>(list.reserve(0)), 0x80070057u);
    EXPECT_EQ(static_cast<uint32_t>(list.reserve(0x7FFFFFFF)), 0x8007000Eu);
}

}  // namespace
