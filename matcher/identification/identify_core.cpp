// The identification core: the probe's checks, one verification per candidate, the ranking and
// the early stop.
#include "matcher/identification/identify.h"

#include <windows.h>

#include "matcher/codec/codec.h"
#include "matcher/frame/library.h"
#include "matcher/verification/verify.h"

namespace {

mc_result identify(int32_t handle, int32_t allWanted, int32_t population, int32_t candidateCount,
                   const int32_t* templateLengths, const uint8_t* const* templates, int32_t featuresLength,
                   const uint8_t* features, int32_t hitsWanted, int32_t* hitsFound, MC_CandidateRecord* records)
{
    if (!MC_isInitialized())
        return MC_E_NOT_INITIALIZED;
    if (!features || !hitsFound || !records || !templateLengths || !templates)
        return MC_E_INVALIDARG;
    if ((allWanted != 0 && allWanted != 1) || population <= 0 || candidateCount <= 0 || hitsWanted <= 0 ||
        hitsWanted > candidateCount)
        return MC_E_INVALIDARG;
    if (featuresLength < 4 || static_cast<size_t>(featuresLength) < PF_itemLength(features))
        return MC_E_BUFFER_TOO_SMALL;
    *hitsFound = 0;

    first_warning fw;
    PF_FeatureRecord probe;
    if (mc_result e = fw.step(PF_unpackFeaturesEx(features, static_cast<size_t>(featuresLength), nullptr, nullptr,
                                                  &probe, nullptr, nullptr)))
        return e;

    // The handle is resolved once: every candidate runs on the same context.
    MC_Context* context = nullptr;
    if (mc_result e = MC_resolveHandle(handle, &context); mc_failed(e))
        return e;
    MC_CandidateList list;
    if (mc_result e = list.reserve(hitsWanted))
        return e;
    const DWORD start = GetTickCount();
    int32_t found = 0;
    for (int32_t i = 0; i < candidateCount; ++i) {
        MA_Decision decision;
        int32_t verified = 0;
        // Without learning the core never writes into the template.
        uint8_t* candidate = const_cast<uint8_t*>(templates[i]);
        if (mc_result e = fw.step(HVMC_intVerifyInContext(*context, probe, nullptr, MA_KIND_VERIFY, templateLengths[i],
                                                          candidate, 0, population, nullptr, nullptr, nullptr,
                                                          &decision, &verified)))
            return e;
        MC_CandidateRecord record;
        record.category = decision.category;
        record.probability = decision.probability;
        record.index = i;
        record.ticks = GetTickCount() - start;
        HVMC_intInsertCandidateResult(list, record);
        if (verified) {
            ++found;
            if (allWanted == 0 && found >= hitsWanted)
                break;
        }
    }
    HVMC_intCopyCandidateResults(list, records, hitsWanted);
    *hitsFound = found;
    return fw.result();
}

}  // namespace

mc_result HVMC_intIdentifyFeatures(int32_t handle, int32_t allWanted, int32_t population, int32_t candidateCount,
                                   const int32_t* templateLengths, const uint8_t* const* templates,
                                   int32_t featuresLength, const uint8_t* features, int32_t hitsWanted,
                                   int32_t* hitsFound, MC_CandidateRecord* records)
{
    const mc_result r = identify(handle, allWanted, population, candidateCount, templateLengths, templates,
                                 featuresLength, features, hitsWanted, hitsFound, records);
    if (mc_failed(r) && hitsFound)
        *hitsFound = 0;
    return r;
}
