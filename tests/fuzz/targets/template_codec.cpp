// Templates from outside: a chain of up to four packed items, as a caller of the matcher hands
// it in. Every view is unpacked (bounded by the input's length, by the item alone, and
// unbounded as the validity test reads it), the chain's real length is compared with a plain
// walk over the headers, every view's learned value is rewritten, the plain items are
// enciphered with TEA and XTEA and unpacked again, and what unpacked is packed and unpacked
// once more.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "feature_builder.h"
#include "matcher/codec/codec.h"
#include "targets/fuzz_check.h"

namespace {

struct view_t {
    mc_result result = 0;
    PF_PayloadRecord payload{};
    PF_FeatureRecord record{};
    PF_LearnedValue learned{};
    PF_ForeignRecord foreign{};
};

view_t unpack_view(const std::vector<uint8_t>& chain, int index)
{
    view_t v;
    v.result = PF_unpackMultiTemplateFeatures(chain.data(), chain.size(), nullptr, index, &v.payload, &v.record,
                                              &v.learned, &v.foreign);
    return v;
}

view_t unpack_item(const uint8_t* item, size_t available)
{
    view_t v;
    v.result = PF_unpackFeaturesEx(item, available, nullptr, &v.payload, &v.record, &v.learned, &v.foreign);
    return v;
}

// quality_scale: the factor by which b's qualities read larger (2 when b's item gained flag
// 0x0800, under which quality bytes count in steps of 1/128 rather than 1/256).
bool same_minutiae(const PF_FeatureRecord& a, const PF_FeatureRecord& b, float quality_scale = 1.0f)
{
    if (a.count != b.count)
        return false;
    for (int i = 0; i < a.count; ++i) {
        const PF_Minutia& m = a.minutiae[i];
        const PF_Minutia& n = b.minutiae[i];
        const float scaled = m.quality * quality_scale;
        if (m.x != n.x || m.y != n.y || m.type != n.type || std::memcmp(&m.angle, &n.angle, sizeof m.angle) != 0 ||
            std::memcmp(&scaled, &n.quality, sizeof scaled) != 0 || std::memcmp(&m.value, &n.value, sizeof m.value) != 0)
            return false;
    }
    return true;
}

void dump_minutiae(const char* what, const PF_FeatureRecord& r)
{
    std::fprintf(stderr, "%s: %d minutiae, record flags %08x\n", what, r.count, r.flags);
    for (int i = 0; i < r.count; ++i)
        std::fprintf(stderr, "  x %d y %d angle %.7f quality %.7f type %02x value %.7f\n", r.minutiae[i].x,
                     r.minutiae[i].y, r.minutiae[i].angle, r.minutiae[i].quality, r.minutiae[i].type,
                     r.minutiae[i].value);
}

uint16_t view_flags(const std::vector<uint8_t>& chain, int index)
{
    size_t offset = 0, length = 0;
    if (PF_locateChainItem(chain.data(), chain.size(), index, &offset, &length) != MC_OK)
        return 0;
    return static_cast<uint16_t>(chain[offset] | chain[offset + 1] << 8);
}

bool same_view(const view_t& a, const view_t& b)
{
    if (a.result != b.result)
        return false;
    if (mc_failed(a.result))
        return true;
    const PF_FeatureRecord& r = a.record;
    const PF_FeatureRecord& s = b.record;
    return same_minutiae(r, s) && r.learned == s.learned && r.purpose == s.purpose && r.width == s.width &&
           r.height == s.height && r.area == s.area && r.device_code == s.device_code && r.flags == s.flags &&
           r.view_kind == s.view_kind && std::memcmp(r.occupancy, s.occupancy, sizeof r.occupancy) == 0 &&
           a.learned.present == b.learned.present &&
           (!a.learned.present || std::memcmp(&a.learned.value, &b.learned.value, sizeof a.learned.value) == 0) &&
           a.foreign.present == b.foreign.present && a.foreign.length == b.foreign.length &&
           std::memcmp(a.foreign.bytes, b.foreign.bytes, a.foreign.length) == 0;
}

void check_decoded(const view_t& v)
{
    if (mc_failed(v.result))
        return;
    FUZZ_CHECK(v.record.count >= 0 && v.record.count <= PF_MAX_MINUTIAE);
    FUZZ_CHECK(v.payload.count == v.record.count);
    FUZZ_CHECK(v.foreign.length <= PF_FOREIGN_BYTES);
    for (int i = 0; i < v.record.count; ++i) {
        const PF_Minutia& m = v.record.minutiae[i];
        FUZZ_CHECK(m.x >= 0 && m.y >= 0 && m.y <= 511);
        FUZZ_CHECK(std::isfinite(m.angle) && std::isfinite(m.quality) && std::isfinite(m.value));
    }
}

// Items as the headers say, walked plainly: offsets of the items that lie wholly inside the
// input, at most four, following the continuation flag.
struct chain_walk_t {
    std::vector<size_t> offsets;
    bool complete = false;   // the last item found ends the chain (no flag) or is the fourth
    size_t length = 0;       // sum of L + 5 over the items found
};

chain_walk_t walk(const std::vector<uint8_t>& chain)
{
    chain_walk_t w;
    size_t pos = 0;
    for (int n = 0; n < PF_MAX_VIEWS; ++n) {
        if (chain.size() - pos < 4)
            return w;
        const size_t item_length = (chain[pos + 2] | chain[pos + 3] << 8) + 5u;
        if (item_length > chain.size() - pos)
            return w;
        w.offsets.push_back(pos);
        w.length += item_length;
        const bool continued = (chain[pos + 1] & 0x10) != 0;
        pos += item_length;
        if (!continued || n + 1 == PF_MAX_VIEWS) {
            w.complete = true;
            return w;
        }
    }
    return w;
}

float learned_value_from(const std::vector<uint8_t>& chain)
{
    unsigned sum = 0;
    for (uint8_t b : chain)
        sum = sum * 31 + b;
    return static_cast<float>(sum % 256) / 256.0f;
}

void check_rewrite(const std::vector<uint8_t>& chain, const std::vector<view_t>& views, int index)
{
    const view_t& before = views[index];
    std::vector<uint8_t> rewritten = chain;
    const float value = learned_value_from(chain);
    const mc_result r =
        PF_updateLearningDataInMultiTemplateFeatures(before.record, &value, index, rewritten.data(), rewritten.size());
    if (r != MC_OK) {
        FUZZ_CHECK(rewritten == chain);  // a refused or skipped rewrite changes nothing
        return;
    }
    for (int i = 0; i < static_cast<int>(views.size()); ++i) {
        const view_t after = unpack_view(rewritten, i);
        if (i != index) {
            FUZZ_CHECK(same_view(views[i], after));
            continue;
        }
        FUZZ_CHECK(after.result == MC_OK);
        // The rewritten item always has a block area (flag 0x0800).
        const bool gained_blocks = !(view_flags(chain, index) & PF_FLAG_BLOCKS);
        FUZZ_CHECK(view_flags(rewritten, index) & PF_FLAG_BLOCKS);
        if (!same_minutiae(before.record, after.record, gained_blocks ? 2.0f : 1.0f)) {
            dump_minutiae("before the rewrite", before.record);
            dump_minutiae("after the rewrite", after.record);
            FUZZ_CHECK(!"the rewrite keeps the minutiae");
        }
        FUZZ_CHECK(after.learned.present);
        FUZZ_CHECK(std::fabs(after.learned.value - value) <= 1.0f / 512.0f + 1e-6f);
    }
}

// A plain item re-enciphered unpacks as the plain one does: XTEA always, TEA when its payload
// is plausible (the test that tells a right key from a wrong one).
void check_ciphers(const uint8_t* item, size_t length, const view_t& plain)
{
    const uint16_t flags = static_cast<uint16_t>(item[0] | item[1] << 8);
    if (!(flags & PF_FLAG_CURRENT) || (flags & PF_FLAG_ENCIPHERED) || length > 0xFFFF - 8 + 5)
        return;
    const bytes plain_item(item, item + length);
    const bool plausible = PF_intIsPlausible(item + 4, length - 5);
    const bool trailer = item[length - 1] == PF_TRAILER;  // enciphered items are checked for it
    PF_KeyMaterial material;
    MC_builtinTeaMaterial(material);
    const bytes tea = tea_enciphered(plain_item, material);
    if (plausible && trailer && !(flags & PF_FLAG_XTEA))
        FUZZ_CHECK(same_view(plain, unpack_item(tea.data(), tea.size())));
    else
        unpack_item(tea.data(), tea.size());
    const uint8_t iv[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const bytes xtea = xtea_enciphered(plain_item, iv);
    if (trailer)
        FUZZ_CHECK(same_view(plain, unpack_item(xtea.data(), xtea.size())));
}

// What the packer writes always unpacks, with the same minutiae positions.
void check_repack(const std::vector<view_t>& views)
{
    std::vector<const PF_FeatureRecord*> records;
    std::vector<const float*> learned;
    for (const view_t& v : views) {
        if (mc_failed(v.result))
            return;
        records.push_back(&v.record);
        learned.push_back(v.record.learned ? &v.learned.value : nullptr);
    }
    if (records.empty())
        return;
    constexpr int32_t share = 4096;
    const int count = static_cast<int>(records.size());
    std::vector<uint8_t> packed(static_cast<size_t>(share) * count);
    const mc_result r = PF_packMultiTemplateFeatures(count, records.data(), learned.data(),
                                                     static_cast<int32_t>(packed.size()), nullptr, packed.data());
    if (mc_failed(r))
        return;
    int items = 0;
    FUZZ_CHECK(PF_countChainItems(packed.data(), packed.size(), &items) == MC_OK);
    FUZZ_CHECK(items == count);
    for (int i = 0; i < count; ++i) {
        const view_t again = unpack_view(packed, i);
        FUZZ_CHECK(again.result == MC_OK);
        FUZZ_CHECK(again.record.count == records[i]->count);
        for (int k = 0; k < again.record.count; ++k) {
            bool found = false;
            for (int j = 0; j < again.record.count && !found; ++j)
                found = again.record.minutiae[k].x == records[i]->minutiae[j].x &&
                        again.record.minutiae[k].y == records[i]->minutiae[j].y;
            FUZZ_CHECK(found);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> chain(data, data + size);  // exactly the input: reads past it are overruns

    const chain_walk_t w = walk(chain);
    int counted = 0;
    const mc_result count_result = PF_countChainItems(chain.data(), chain.size(), &counted);
    if (count_result == MC_OK) {
        FUZZ_CHECK(w.complete && counted == static_cast<int>(w.offsets.size()));
        FUZZ_CHECK(!(chain[w.offsets.back() + 1] & 0x10));
    }
    if (w.complete)
        FUZZ_CHECK(PF_chainLength(chain.data()) == w.length);  // every header it reads lies inside

    std::vector<view_t> views;
    for (int index = 0; index < PF_MAX_VIEWS; ++index) {
        const view_t v = unpack_view(chain, index);
        check_decoded(v);
        if (index < static_cast<int>(w.offsets.size())) {
            // The same item alone, in a buffer of exactly its length.
            const size_t at = w.offsets[index];
            const size_t length = (chain[at + 2] | chain[at + 3] << 8) + 5u;
            const std::vector<uint8_t> alone(chain.begin() + at, chain.begin() + at + length);
            const view_t single = unpack_item(alone.data(), alone.size());
            if (v.result == MC_OK)
                FUZZ_CHECK(same_view(v, single));
            if (index == 0) {
                // The validity test reads without a length.
                view_t unbounded;
                unbounded.result = PF_unpackFeatures(alone.data(), PF_UNBOUNDED, &unbounded.payload,
                                                     &unbounded.record, &unbounded.learned, &unbounded.foreign);
                FUZZ_CHECK(same_view(single, unbounded));
            }
            check_ciphers(alone.data(), alone.size(), single);
        }
        if (count_result == MC_OK && index < counted)
            views.push_back(v);
    }
    for (int index = 0; index < static_cast<int>(views.size()); ++index)
        if (views[index].result == MC_OK)
            check_rewrite(chain, views, index);
    check_repack(views);
    return 0;
}
