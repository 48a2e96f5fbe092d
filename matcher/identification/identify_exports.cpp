// The identification exports (legacy family only). They return the library's result codes as
// they are, and two small codes of their own.
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "matcher/frame/export_guard.h"
#include "matcher/frame/library.h"
#include "matcher/identification/identify.h"
#include "matcher/include/hvHMatch.h"

namespace {

constexpr mc_result kMissingOutput = -2;  // MC_identifyFeatures: no place for the index or the flag
constexpr mc_result kNoMemory = -7;       // MC_multIdentifyFeatures: no room for the combined arrays
constexpr int32_t kLargestGroup = 10;

static_assert(sizeof(MC_CandidateResult) == 40, "candidate result record is 40 bytes");
static_assert(sizeof(MC_IdentifyGroup) == 84, "group record is 84 bytes");

mc_result identify_candidates(HVMC_HANDLE handle, int32_t all_wanted, int32_t population, int32_t candidate_count,
                              const int32_t* template_lengths, const uint8_t* const* templates,
                              int32_t features_length, const uint8_t* features, int32_t hits_wanted,
                              int32_t* hits_found, MC_CandidateResult* results)
{
    if (!MC_isInitialized())
        return MC_E_NOT_INITIALIZED;
    std::vector<MC_CandidateRecord> records;
    // Room only for a count the core accepts; it reports the others.
    if (results && hits_wanted > 0 && hits_wanted <= candidate_count) {
        try {
            records.resize(static_cast<size_t>(hits_wanted));
        } catch (const std::bad_alloc&) {
            return MC_E_OUTOFMEMORY;
        } catch (const std::length_error&) {  // more records than the address space holds
            return MC_E_OUTOFMEMORY;
        }
    }
    const mc_result r = HVMC_intIdentifyFeatures(handle, all_wanted, population, candidate_count, template_lengths,
                                                 templates, features_length, features, hits_wanted, hits_found,
                                                 records.empty() ? nullptr : records.data());
    if (mc_failed(r))
        return r;
    for (size_t i = 0; i < records.size(); ++i) {
        MC_CandidateResult& out = results[i];
        std::memset(&out, 0, sizeof out);
        out.category = records[i].category;
        out.probability = records[i].probability;
        out.index = records[i].index;
    }
    return r;
}

mc_result identify_best(HVMC_HANDLE handle, int32_t all_wanted, int32_t population, int32_t candidate_count,
                        const int32_t* template_lengths, const uint8_t* const* templates, int32_t features_length,
                        const uint8_t* features, double* probability, int32_t* best_index, int32_t* found)
{
    if (!MC_isInitialized())
        return MC_E_NOT_INITIALIZED;
    if (!best_index || !found)
        return kMissingOutput;
    int32_t hits = 0;
    MC_CandidateResult best;
    const mc_result r = identify_candidates(handle, all_wanted, population, candidate_count, template_lengths,
                                            templates, features_length, features, 1, &hits, &best);
    if (mc_failed(r))
        return r;
    *found = hits > 0 ? 1 : 0;
    if (probability)
        *probability = best.probability;
    *best_index = best.index;
    return r;
}

mc_result identify_groups(HVMC_HANDLE handle, int32_t all_wanted, int32_t group_count, const MC_IdentifyGroup* groups,
                          int32_t features_length, const uint8_t* features, double* probability, int32_t* index,
                          int32_t* found)
{
    if (!MC_isInitialized())
        return MC_E_NOT_INITIALIZED;
    if (group_count <= 0 || !groups)
        return MC_E_INVALIDARG;
    int64_t sum = 0;
    for (int32_t g = 0; g < group_count; ++g) {
        if (groups[g].count < 0 || groups[g].count > kLargestGroup)
            return MC_E_INVALIDARG;
        sum += groups[g].count;
    }
    if (sum > INT32_MAX)
        return MC_E_INVALIDARG;
    const int32_t total = static_cast<int32_t>(sum);
    std::vector<int32_t> lengths;
    std::vector<const uint8_t*> templates;
    try {
        lengths.reserve(static_cast<size_t>(total));
        templates.reserve(static_cast<size_t>(total));
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    for (int32_t g = 0; g < group_count; ++g)
        for (int32_t k = 0; k < groups[g].count; ++k) {
            lengths.push_back(groups[g].lengths[k]);
            templates.push_back(groups[g].templates[k]);
        }
    const mc_result r = identify_best(handle, all_wanted, group_count, total, lengths.data(), templates.data(),
                                      features_length, features, probability, index, found);
    if (mc_failed(r))
        return r;
    // The best candidate's position within its group.
    int32_t position = *index;
    for (int32_t g = 0; g < group_count && position >= groups[g].count; ++g)
        position -= groups[g].count;
    *index = position;
    return r;
}

}  // namespace

extern "C" {

HVMC_RESULT HVMC_CALL MC_identifyFeaturesCandidates(HVMC_HANDLE handle, int32_t all_wanted, int32_t population,
                                                    int32_t candidate_count, const int32_t* template_lengths,
                                                    const uint8_t* const* templates, int32_t features_length,
                                                    const uint8_t* features, int32_t hits_wanted, int32_t* hits_found,
                                                    MC_CandidateResult* results)
{
    return MC_guarded([&] {
        return identify_candidates(handle, all_wanted, population, candidate_count, template_lengths, templates,
                                   features_length, features, hits_wanted, hits_found, results);
    });
}

HVMC_RESULT HVMC_CALL MC_identifyFeatures(HVMC_HANDLE handle, int32_t all_wanted, int32_t population,
                                          int32_t candidate_count, const int32_t* template_lengths,
                                          const uint8_t* const* templates, int32_t features_length,
                                          const uint8_t* features, double* probability, int32_t* best_index,
                                          int32_t* found)
{
    return MC_guarded([&] {
        return identify_best(handle, all_wanted, population, candidate_count, template_lengths, templates,
                             features_length, features, probability, best_index, found);
    });
}

HVMC_RESULT HVMC_CALL MC_multIdentifyFeatures(HVMC_HANDLE handle, int32_t all_wanted, int32_t group_count,
                                              const MC_IdentifyGroup* groups, int32_t features_length,
                                              const uint8_t* features, double* probability, int32_t* index,
                                              int32_t* found)
{
    return MC_guarded([&] {
        return identify_groups(handle, all_wanted, group_count, groups, features_length, features, probability,
                               index, found);
    });
}

}  // extern "C"
