// The enrolment core: checks, unpacking and device settings, the pairwise matching and the
// consistency loop, the views, packing and the authenticator.
#include "matcher/enrolment/enrol.h"

#include <cstring>
#include <memory>
#include <new>

#include "matcher/codec/codec.h"
#include "matcher/configuration/context_settings.h"
#include "matcher/configuration/device_settings.h"
#include "matcher/enrolment/enrol_flags.h"
#include "matcher/frame/library.h"
#include "matcher/verification/verify.h"

namespace {

constexpr int32_t kSingleViewSlack = 200;    // capacity beyond the base length of one view
constexpr int32_t kMultiViewSlack = 800;     // ... of four views
// The encoder refuses capacities of 64 KiB and more; a larger buffer than that packs the same
// items, so each view is given at most this much.
constexpr int32_t kLargestItemCapacity = 0xFFFF;

// Working memory of one enrolment (a few tens of kilobytes, made once per call).
struct enrolment_work {
    PF_FeatureRecord sets[MC_REG_MAX_SETS];
    const PF_FeatureRecord* setPointers[MC_REG_MAX_SETS];
    MC_RegPairTable table;
    MC_RegSelection selection;
    float setLearned[MC_REG_MAX_SETS];
    PF_FeatureRecord ranked[MC_REG_MAX_SETS];  // the kept sets in ranking order
    float rankedLearned[MC_REG_MAX_SETS];
    PF_FeatureRecord views[PF_MAX_VIEWS];
    float viewLearned[PF_MAX_VIEWS];
    PF_PayloadRecord payload;
};

// A set whose purpose is not 0 must come as an enrolment view: record flag 24 and a view kind
// with bit 0.
bool acceptable_set(const PF_FeatureRecord& set)
{
    return set.purpose == 0 || ((set.flags & PF_REC_VIEW_KIND) && (set.view_kind & 1));
}

mc_result pack_template(enrolment_work& w, int32_t views, int32_t capacity, uint8_t* out)
{
    const float* learned[PF_MAX_VIEWS];
    const PF_FeatureRecord* records[PF_MAX_VIEWS];
    for (int i = 0; i < views; ++i) {
        records[i] = &w.views[i];
        learned[i] = w.views[i].learned ? &w.views[i].set_value : nullptr;
    }
    if (views == 1)
        return PF_packFeatures(*records[0], learned[0],
                               capacity < kLargestItemCapacity ? capacity : kLargestItemCapacity, out);
    // The bytes beyond the four items stay zero (the caller's buffer was cleared on entry).
    const int32_t largest = PF_MAX_VIEWS * kLargestItemCapacity;
    return PF_packMultiTemplateFeatures(PF_MAX_VIEWS, records, learned, capacity < largest ? capacity : largest,
                                        nullptr, out);
}

mc_result generate(int32_t handle, uint32_t flags, int32_t setCount, int32_t firstSetLength,
                   const uint8_t* const* sets, int32_t capacity, uint8_t* templateBytes, uint8_t* authenticator,
                   int32_t* created)
{
    if (setCount != 3 && setCount != 4)
        return MC_E_INVALIDARG;
    if (!MC_isInitialized())
        return MC_E_NOT_INITIALIZED;
    const bool multiView = MC_regIsMultiView(flags);
    const int32_t base = MC_regBaseLength(flags);
    if (capacity < (multiView ? PF_MAX_VIEWS * base + kMultiViewSlack : base + kSingleViewSlack))
        return MC_E_BUFFER_TOO_SMALL;
    if (!sets)
        return MC_E_INVALIDARG;

    std::unique_ptr<enrolment_work> work(new (std::nothrow) enrolment_work());
    if (!work)
        return MC_E_OUTOFMEMORY;
    enrolment_work& w = *work;

    first_warning fw;
    for (int i = 0; i < setCount; ++i) {
        if (!sets[i])
            return MC_E_INVALIDARG;
        const size_t available = i > 0 ? PF_UNBOUNDED : firstSetLength > 0 ? static_cast<size_t>(firstSetLength) : 0;
        if (mc_result e = fw.step(PF_unpackFeatures(sets[i], available, nullptr, &w.sets[i], nullptr, nullptr)))
            return e;
        if (!acceptable_set(w.sets[i]))
            return MC_E_INVALIDARG;
        w.setPointers[i] = &w.sets[i];
    }

    // Sets of different devices are refused before the handle is looked at.
    uint8_t device = 0;
    if (mc_result e = MA_intCommonDeviceCode(setCount, w.setPointers, &device))
        return e;
    MC_Context* context = nullptr;
    if (mc_result e = MC_resolveHandle(handle, &context))
        return e;
    if (mc_result e = fw.step(HVMC_intCheckDeviceCodes(*context, setCount, w.setPointers)))
        return e;

    if (mc_result e = fw.step(MC_intMatchRegFeatures(*context, setCount, w.setPointers, &w.table)))
        return e;
    if (mc_result e = MC_intSelectConsistentSets(*context, w.table, setCount, &w.selection); mc_failed(e))
        return e;
    if (!w.selection.consistent)
        return fw.result();

    MC_intRegLearnedValues(w.table, w.selection, w.setLearned);
    HVMC_intOrderRegViews(w.sets, w.setLearned, w.selection, w.ranked, w.rankedLearned);
    const int32_t kept = multiView ? w.selection.count : 1;
    for (int k = 0; k < kept; ++k) {
        if (multiView) {
            if (mc_result e = PF_intBuildLearningData(*context, w.ranked, w.selection.count, k, &w.views[k]);
                mc_failed(e))
                return e;
        } else {
            w.views[k] = w.ranked[k];
        }
        MC_intMakeRegView(w.views[k], w.rankedLearned[k], flags);
    }
    // A multi-view template always has four views: the missing ones repeat the first.
    const int32_t views = multiView ? PF_MAX_VIEWS : 1;
    for (int k = kept; k < views; ++k)
        w.views[k] = w.views[0];

    if (mc_result e = fw.step(pack_template(w, views, capacity, templateBytes)))
        return e;
    *created = 1;
    if (authenticator) {
        if (mc_result e = PF_unpackMultiTemplateFeatures(templateBytes, static_cast<size_t>(capacity), nullptr, 0,
                                                         &w.payload, nullptr, nullptr, nullptr);
            mc_failed(e))
            return e;
        if (mc_result e = MC_intComputeAuthenticator(w.payload, authenticator); mc_failed(e))
            return e;
        std::memset(&w.payload, 0, sizeof w.payload);
    }
    return fw.result();
}

}  // namespace

mc_result HVMC_intGenerateRegFeatures(int32_t handle, uint32_t flags, int32_t setCount, int32_t firstSetLength,
                                      const uint8_t* const* sets, int32_t capacity, uint8_t* templateBytes,
                                      uint8_t* authenticator, int32_t* created)
{
    if (flags & MC_REG_NOT_ALLOWED)
        return MC_E_INVALIDARG;
    // Nothing is written before the outputs are known to be usable.
    if (capacity < 0 || !templateBytes || !created)
        return MC_E_INVALIDARG;
    *created = 0;
    std::memset(templateBytes, 0, static_cast<size_t>(capacity));
    const mc_result r = generate(handle, flags, setCount, firstSetLength, sets, capacity, templateBytes,
                                 authenticator, created);
    // A failed enrolment leaves no template behind.
    if (mc_failed(r)) {
        *created = 0;
        std::memset(templateBytes, 0, static_cast<size_t>(capacity));
    }
    return r;
}
