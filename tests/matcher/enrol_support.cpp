#include "enrol_support.h"

#include <algorithm>
#include <tuple>

bytes enrol_set(const finger& f, const capture& c, uint8_t device)
{
    feature_options o;
    o.purpose = 0;
    o.device = device;
    return capture_features(f, c, o).plain_item();
}

bytes probe_of(const finger& f, const capture& c) { return probe_item(f, c); }

finger enrol_finger(unsigned seed) { return make_finger(seed, 60, 460, 320); }

int32_t enrolment::length() const { return static_cast<int32_t>(PF_chainLength(templ.data())); }

enrolment enrol(HVMC_HANDLE handle, uint32_t flags, const std::vector<bytes>& sets, int32_t capacity)
{
    std::vector<const uint8_t*> pointers;
    for (const bytes& s : sets)
        pointers.push_back(s.data());
    enrolment e;
    e.templ.assign(static_cast<size_t>(capacity), 0xCD);
    e.result = hvhmatch_dll::get().HVMC_generateRegFeatures(handle, flags, static_cast<int32_t>(sets.size()),
                                                            static_cast<int32_t>(sets[0].size()), pointers.data(),
                                                            capacity, e.templ.data(), e.authenticator, &e.created);
    return e;
}

std::vector<decoded_view> decode_template(const bytes& templ)
{
    std::vector<decoded_view> views;
    int count = 0;
    if (PF_countChainItems(templ.data(), templ.size(), &count) != 0)
        return views;
    for (int i = 0; i < count; ++i) {
        decoded_view v{};
        size_t offset = 0, length = 0;
        if (PF_locateChainItem(templ.data(), templ.size(), i, &offset, &length) != 0 ||
            mc_failed(PF_unpackMultiTemplateFeatures(templ.data(), templ.size(), nullptr, i, nullptr, &v.record,
                                                     &v.learned, nullptr)))
            return {};
        v.item_flags = PF_itemFlags(templ.data() + offset);
        views.push_back(v);
    }
    return views;
}

namespace {

// The minutiae of a record as (x, y, type), in a fixed order (decoding orders by quality, and
// packing keeps qualities only in steps of 1/128).
std::vector<std::tuple<int32_t, int32_t, uint8_t>> minutiae_of(const PF_FeatureRecord& r)
{
    std::vector<std::tuple<int32_t, int32_t, uint8_t>> m;
    for (int j = 0; j < r.count; ++j)
        m.emplace_back(r.minutiae[j].x, r.minutiae[j].y, r.minutiae[j].type);
    std::sort(m.begin(), m.end());
    return m;
}

}  // namespace

int source_of(const PF_FeatureRecord& view, const std::vector<bytes>& sets)
{
    const auto wanted = minutiae_of(view);
    for (size_t k = 0; k < sets.size(); ++k) {
        PF_FeatureRecord set;
        if (!mc_failed(PF_unpackFeatures(sets[k].data(), sets[k].size(), nullptr, &set, nullptr, nullptr)) &&
            minutiae_of(set) == wanted)
            return static_cast<int>(k);
    }
    return -1;
}
