// The ranked candidates of an identification: ascending probability, and of two candidates with
// the same probability the later one first. Only the best `capacity` are kept: a candidate that
// ranks behind all of them can never reach the front again, so the kept ones are exactly the
// head of the full list, in memory bounded by the hits wanted and without an allocation per
// candidate.
#pragma once

#include <cstdint>
#include <vector>

#include "matcher/frame/result_codes.h"

struct MC_CandidateRecord {
    int32_t category = 4;
    double probability = 100.0;  // percent
    int32_t index = -1;          // in the caller's arrays
    uint32_t ticks = 0;          // from the start of the identification to the end of this comparison
};

class MC_CandidateList {
public:
    // Room for `capacity` records (at least 1): 0x8007000E when there is no memory for it.
    mc_result reserve(int32_t capacity);
    // Inserts a record before every kept record of greater or equal probability.
    void insert(const MC_CandidateRecord& record);
    int32_t size() const { return static_cast<int32_t>(heap_.size()); }
    // The kept records best first (at most `count`); the list is left empty.
    int32_t take(MC_CandidateRecord* out, int32_t count);

private:
    struct entry {
        MC_CandidateRecord record;
        uint32_t order;  // insertion order: a later record goes before an equal one
    };
    static bool before(const entry& a, const entry& b);

    std::vector<entry> heap_;  // the kept records, the one ranked last on top
    int32_t capacity_ = 0;
    uint32_t inserted_ = 0;
};

// Insertion (HVMC_intInsertCandidateResult) and copying out (HVMC_intCopyCandidateResults).
inline void HVMC_intInsertCandidateResult(MC_CandidateList& list, const MC_CandidateRecord& record)
{
    list.insert(record);
}
inline int32_t HVMC_intCopyCandidateResults(MC_CandidateList& list, MC_CandidateRecord* out, int32_t count)
{
    return list.take(out, count);
}
