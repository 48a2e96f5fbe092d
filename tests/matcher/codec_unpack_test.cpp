// Unpacking feature items: the payload fields, the minutia encodings, the occupancy map, the
// block area, the ciphers, and bad items (every read bounded, a clear error for each).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "feature_builder.h"
#include "matcher/codec/codec.h"

namespace {

struct unpacked {
    mc_result result;
    PF_PayloadRecord payload;
    PF_FeatureRecord record;
    PF_LearnedValue learned;
    PF_ForeignRecord foreign;
};

unpacked unpack(const bytes& item, size_t available = PF_UNBOUNDED, const PF_KeyMaterial* material = nullptr)
{
    unpacked u{};
    u.result = PF_unpackFeaturesEx(item.data(), available == PF_UNBOUNDED ? item.size() : available, material,
                                   &u.payload, &u.record, &u.learned, &u.foreign);
    return u;
}

// A payload header of `kind` followed by raw minutia bytes and an empty map.
bytes raw_payload(int kind, uint8_t count, const bytes& minutiae)
{
    bytes p = {static_cast<uint8_t>(kind), 2, 0, 0, 0, 10, 20, 0, 1, 0, 1, 0x10, 0, 0, 0};
    if (kind == 4 || kind == 7)
        p.push_back(9);
    p.push_back(count);
    p.insert(p.end(), minutiae.begin(), minutiae.end());
    p.push_back(50);
    return p;
}

bytes item_of(uint16_t flags, const bytes& payload)
{
    bytes item = {static_cast<uint8_t>(flags), static_cast<uint8_t>(flags >> 8),
                  static_cast<uint8_t>(payload.size()), static_cast<uint8_t>(payload.size() >> 8)};
    item.insert(item.end(), payload.begin(), payload.end());
    item.push_back('o');
    return item;
}

TEST(CodecUnpack, HeaderFieldsAndMinutiaeOfAPlainItem)
{
    feature_builder b;
    b.purpose(2).set_byte(100).second_byte(37).size(300, 320, 60000).device(7);
    b.add(40, 30, 64, 0x40, 100).add(10, 300, 0, 0x20, 200).add(200, 100, 255, 0xE0, 50);
    b.block(4, {7});
    const unpacked u = unpack(b.plain_item());
    ASSERT_EQ(u.result, 0);
    const PF_FeatureRecord& r = u.record;
    EXPECT_EQ(r.purpose, 2);
    EXPECT_FLOAT_EQ(r.set_value, 201.0f / 512.0f);
    EXPECT_FLOAT_EQ(r.second_value, 3.7f);
    EXPECT_EQ(r.width, 300);
    EXPECT_EQ(r.height, 320);
    EXPECT_EQ(r.area, 60000u);
    EXPECT_EQ(r.device_code, 7);
    EXPECT_EQ(r.learned, 0);
    EXPECT_EQ(r.view_kind, 6);
    ASSERT_EQ(r.count, 3);
    // Kind 4 is re-sorted by descending quality; flag 0x0800 doubles qualities (steps of 1/128).
    EXPECT_EQ(r.minutiae[0].x, 10);
    EXPECT_EQ(r.minutiae[0].y, 300);
    EXPECT_EQ(r.minutiae[0].type, 0x20);
    EXPECT_FLOAT_EQ(r.minutiae[0].quality, 200.0f / 128.0f);
    EXPECT_FLOAT_EQ(r.minutiae[0].angle, 0.012271846f);
    EXPECT_EQ(r.minutiae[1].x, 40);
    EXPECT_FLOAT_EQ(r.minutiae[1].angle, 64 * 0.024543693f + 0.012271846f);
    EXPECT_EQ(r.minutiae[2].x, 200);
    EXPECT_EQ(r.minutiae[2].type, 0xE0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(r.minutiae[i].value, r.set_value);
    EXPECT_EQ(r.block4, 7);
    EXPECT_EQ(r.flags, PF_REC_BLOCK4);
    // The decoded payload record keeps the stored forms.
    EXPECT_EQ(u.payload.kind, 4);
    EXPECT_FLOAT_EQ(u.payload.minutiae[0].quality, 200.0f / 256.0f);
    EXPECT_FLOAT_EQ(u.payload.minutiae[1].angle, 64 * 0.024543693f);
}

struct minutia_case {
    const char* what;
    int kind;
    bytes minutia;
    int x, y, type;
};

TEST(CodecUnpack, MinutiaEncodings)
{
    const minutia_case cases[] = {
        {"kind 1, 10-bit delta form", 1, {0xFC, 0x05, 20, 0}, 5, 20, 1},
        {"kind 1, short form", 1, {0x85, 20, 0}, 5, 20, 1},
        {"kind 4, 10-bit delta", 4, {0x3E, 0x12, 20, 0, 0}, 0x212, 20, 0x20},
        {"kind 4, delta 27", 4, {0x3B, 20, 0, 0}, 27, 20, 0x20},
        {"kind 4, 9-bit y", 4, {0x05, 0xFF, 0x10, 0, 0}, 5, 272, 0},
        {"kind 0, no quality byte", 0, {0x45, 0xFF, 0x01, 9}, 5, 257, 0x40},
    };
    for (const minutia_case& c : cases) {
        const unpacked u = unpack(item_of(0xA000, raw_payload(c.kind, 1, c.minutia)));
        ASSERT_EQ(u.result, 0) << c.what;
        EXPECT_EQ(u.record.minutiae[0].x, c.x) << c.what;
        EXPECT_EQ(u.record.minutiae[0].y, c.y) << c.what;
        EXPECT_EQ(u.record.minutiae[0].type, c.type) << c.what;
        EXPECT_EQ(u.record.device_code, c.kind == 4 ? 9 : 0) << c.what;
    }
}

TEST(CodecUnpack, OccupancyMapHoldsTheCodedRowsAndTheMinutiaCells)
{
    // Rows 2 to 5: columns 3-6, then an empty row, then 10-10 and 9-11; a minutia outside adds
    // its own cell (row 40, column 1).
    uint8_t grid[200] = {};
    auto set = [&grid](int r, int c) { grid[r * 4 + c / 8] |= static_cast<uint8_t>(0x80 >> (c % 8)); };
    for (int c = 3; c <= 6; ++c)
        set(2, c);
    set(4, 10);
    for (int c = 9; c <= 11; ++c)
        set(5, c);
    feature_builder b;
    b.add(323, 10, 0).raw_map(encode_occupancy_exact(grid));
    const unpacked u = unpack(b.plain_item());
    ASSERT_EQ(u.result, 0);
    set(40, 1);
    EXPECT_EQ(std::memcmp(u.record.occupancy, grid, sizeof grid), 0);
}

TEST(CodecUnpack, BlockArea)
{
    feature_builder b;
    b.add(10, 10, 0, 0, 200).add(20, 20, 0, 0, 100).add(30, 30, 0, 0, 100);
    b.learned_block(100);
    bytes values(76, 0);
    values[0] = 0;    // best quality first: 1/960
    values[1] = 240;  // then x 20: 0.99895835
    values[2] = 120;  // x 30: 0.5
    b.block(3, values);
    b.block(5, {1, 2, 3});  // unknown: skipped
    b.block(2, {2, 0xAA, 0xBB});
    b.block(7, {4, 2, 0, 4, 111, 1});
    b.block(10, {5, 0, 0, 0});
    b.block(9, {1, 2, 3, 4});
    const unpacked u = unpack(b.plain_item());
    ASSERT_EQ(u.result, 0);
    EXPECT_EQ(u.learned.present, 1);
    EXPECT_FLOAT_EQ(u.learned.value, 201.0f / 512.0f);
    EXPECT_EQ(u.record.flags, PF_REC_MINUTIA_VALUES | PF_REC_VERSION | PF_REC_VIEW_KIND | PF_REC_BLOCK9);
    EXPECT_FLOAT_EQ(u.record.minutiae[0].value, 1.0f / 960.0f);
    EXPECT_EQ(u.record.minutiae[1].x, 20);
    EXPECT_FLOAT_EQ(u.record.minutiae[1].value, 0.99895835f);
    EXPECT_FLOAT_EQ(u.record.minutiae[2].value, 0.5f);
    EXPECT_EQ(u.record.view_kind, 5);
    EXPECT_EQ(u.record.block9, 0x04030201u);
    EXPECT_EQ(u.record.version.build, 1135u);
    EXPECT_EQ(u.foreign.present, 1);
    EXPECT_EQ(u.foreign.length, 3);
    EXPECT_EQ(u.foreign.bytes[2], 0xBB);
}

TEST(CodecUnpack, ViewKindFollowsThePurposeWithoutABlock)
{
    for (int purpose : {0, 1, 2}) {
        feature_builder b;
        b.purpose(purpose).spread(5);
        const unpacked u = unpack(b.plain_item());
        ASSERT_EQ(u.result, 0);
        EXPECT_EQ(u.record.view_kind, purpose == 0 ? 1 : 6);
    }
}

TEST(CodecUnpack, OlderLayoutItems)
{
    // Flags exactly 0x002F: plain; the learned byte sits at L - 16 when payload bit 7 is set.
    feature_builder b;
    b.kind(2).old_learned_byte(true).spread(6).flags(0x002F).raw_tail(bytes(16, 0));
    bytes item = b.plain_item();
    const size_t length = item_length_at(item);
    item[4 + length - 16] = 77;
    unpacked u = unpack(item);
    ASSERT_EQ(u.result, 0);
    EXPECT_EQ(u.learned.present, 1);
    EXPECT_FLOAT_EQ(u.learned.value, 155.0f / 512.0f);
    EXPECT_EQ(u.record.count, 6);

    // Flags 0x0030 are the older layout enciphered with TEA.
    feature_builder t;
    t.kind(2).spread(6).flags(0x0030);
    u = unpack(t.plain_item());
    EXPECT_EQ(u.result, MC_E_BAD_DECRYPTED);
    u = unpack(t.tea_item());
    EXPECT_EQ(u.result, 0);
    EXPECT_EQ(u.record.count, 6);
}

TEST(CodecUnpack, TeaAndXteaItems)
{
    feature_builder b;
    b.spread(12, 3).learned_block(40);
    const unpacked plain = unpack(b.plain_item());
    ASSERT_EQ(plain.result, 0);

    const uint8_t iv[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const bytes& item : {b.tea_item(), b.xtea_item(iv)}) {
        const unpacked u = unpack(item);
        ASSERT_EQ(u.result, 0);
        EXPECT_EQ(std::memcmp(&u.payload, &plain.payload, sizeof u.payload), 0);
        EXPECT_EQ(u.learned.present, 1);
    }

    // Key material of the caller is tried first; an item under the built-in material still
    // opens when the caller's gives an implausible payload.
    PF_KeyMaterial other;
    std::memset(&other, 0x5C, sizeof other);
    const bytes under_other = b.tea_item(other);
    EXPECT_EQ(unpack(under_other).result, MC_E_BAD_DECRYPTED);
    EXPECT_EQ(unpack(under_other, PF_UNBOUNDED, &other).result, 0);
    EXPECT_EQ(unpack(b.tea_item(), PF_UNBOUNDED, &other).result, 0);
}

struct bad_item {
    const char* what;
    bytes item;
    size_t available;  // 0: the item's size
    mc_result expected;
};

bytes with_byte(bytes item, size_t at, uint8_t v)
{
    item[at] = v;
    return item;
}

TEST(CodecUnpack, BadItemsGiveClearErrors)
{
    feature_builder good;
    good.spread(4);
    const bytes item = good.plain_item();

    feature_builder kind5, purpose3, too_many, row51, column32, stream_short, block_past_end, no_terminator;
    kind5.kind(5).spread(2);
    purpose3.purpose(3).spread(2);
    too_many.spread(2).count_byte(77);
    row51.add(8, 8, 0).raw_map({51});
    column32.add(8, 8, 0).raw_map({1, 1, 0, 32});
    stream_short.add(8, 8, 0).raw_map({1, 3, 0, 0});  // rows 2 and 3 need bits that are not there
    block_past_end.spread(2).raw_tail({4, 10, 0, 1}).flags(0xA800);
    no_terminator.spread(2).raw_tail({4, 1, 0, 1}).flags(0xA800);

    bytes tea_without_trailer = good.tea_item();
    tea_without_trailer.back() = 'x';
    bytes xtea_without_iv = {0x00, 0xC2, 4, 0, 1, 2, 3, 4, 'o'};

    const bad_item cases[] = {
        {"item longer than the buffer", item, item.size() - 1, MC_E_BUFFER_TOO_SMALL},
        {"header only", bytes(item.begin(), item.begin() + 3), 3, MC_E_BUFFER_TOO_SMALL},
        {"kind 5", kind5.plain_item(), 0, MC_E_BAD_DECRYPTED},
        {"purpose 3", purpose3.plain_item(), 0, MC_E_BAD_DECRYPTED},
        {"77 minutiae", too_many.plain_item(), 0, MC_E_BAD_DECRYPTED},
        {"minutiae past the payload", with_byte(item, 2, 17), 0, MC_E_INVALID_BUFFER},
        {"map row 51", row51.plain_item(), 0, MC_E_INTERNAL},
        {"map column 32", column32.plain_item(), 0, MC_E_INTERNAL},
        {"map bit stream past the payload", stream_short.plain_item(), 0, MC_E_INVALID_BUFFER},
        {"block past the payload", block_past_end.plain_item(), 0, MC_E_INVALID_BUFFER},
        {"block area without its end", no_terminator.plain_item(), 0, MC_E_INVALID_BUFFER},
        {"TEA item without trailer", tea_without_trailer, 0, MC_E_INVALID_BUFFER},
        {"XTEA item shorter than its IV", xtea_without_iv, 0, MC_E_INVALID_BUFFER},
    };
    for (const bad_item& c : cases) {
        const unpacked u = unpack(c.item, c.available ? c.available : c.item.size());
        EXPECT_EQ(u.result, c.expected) << c.what;
    }
    EXPECT_EQ(PF_unpackFeatures(nullptr, 10, nullptr, nullptr, nullptr, nullptr), MC_E_INVALIDARG);
}

TEST(CodecUnpack, TemplateChains)
{
    feature_builder a, b, c;
    a.spread(5, 1);
    b.spread(6, 2);
    c.spread(7, 3);
    const bytes chain = template_chain({a.plain_item(), b.tea_item(), c.plain_item()});
    int count = 0;
    EXPECT_EQ(PF_countChainItems(chain.data(), chain.size(), &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(PF_chainLength(chain.data()), chain.size());
    PF_FeatureRecord r;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(PF_unpackMultiTemplateFeatures(chain.data(), chain.size(), nullptr, i, nullptr, &r, nullptr,
                                                 nullptr),
                  0);
        EXPECT_EQ(r.count, 5 + i);
    }
    // A view behind an item without the continuation flag, a chain longer than its buffer,
    // and five views.
    const bytes one = a.plain_item();
    EXPECT_EQ(PF_unpackMultiTemplateFeatures(one.data(), one.size(), nullptr, 1, nullptr, &r, nullptr, nullptr),
              MC_E_BAD_DECRYPTED);
    EXPECT_EQ(PF_countChainItems(chain.data(), chain.size() - 1, &count), MC_E_BUFFER_TOO_SMALL);
    const bytes five = template_chain({one, one, one, one, one});
    EXPECT_EQ(PF_countChainItems(five.data(), five.size(), &count), MC_E_INVALIDARG);
    EXPECT_EQ(PF_chainLength(five.data()), 4 * one.size());
}

}  // namespace
