// Packing: encoding a feature record (kind 4, TEA), dropping minutiae until they fit, the
// occupancy map's row steps, multi-view templates, and the encoder's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "feature_builder.h"
#include "matcher/codec/codec.h"
#include "matcher/codec/codec_internal.h"

namespace {

PF_FeatureRecord record_of(const feature_builder& b)
{
    PF_FeatureRecord r;
    EXPECT_EQ(PF_unpackFeatures(b.plain_item().data(), b.plain_item().size(), nullptr, &r, nullptr, nullptr), 0);
    return r;
}

PF_FeatureRecord registration_record(int minutiae, unsigned seed = 1)
{
    feature_builder b;
    b.purpose(1).spread(minutiae, seed).block(4, {30}).block(6, {5});
    return record_of(b);
}

TEST(CodecPack, RoundTripKeepsEveryField)
{
    PF_FeatureRecord r = registration_record(30);
    r.learned = 1;
    r.flags |= PF_REC_MINUTIA_VALUES | PF_REC_BLOCK9 | PF_REC_BLOCK8;
    r.block8 = 3;
    r.block9 = 0xDEADBEEF;
    for (int i = 0; i < r.count; ++i)
        r.minutiae[i].value = (i % 24) / 24.0f;
    const float learned = 0.75f;
    uint8_t out[1000];
    ASSERT_EQ(PF_packFeatures(r, &learned, sizeof out, out), 0);
    EXPECT_EQ(out[0] | out[1] << 8, 0xEC00);  // current, enciphered, written, blocks, learned

    PF_FeatureRecord back;
    PF_LearnedValue value;
    ASSERT_EQ(PF_unpackFeatures(out, sizeof out, nullptr, &back, &value, nullptr), 0);
    EXPECT_EQ(back.learned, 1);
    EXPECT_EQ(value.present, 1);
    EXPECT_FLOAT_EQ(value.value, (2.0f * 192 + 1) / 512.0f);
    EXPECT_EQ(back.purpose, 1);
    EXPECT_EQ(back.count, r.count);
    EXPECT_EQ(back.flags, r.flags | PF_REC_VERSION);
    EXPECT_EQ(back.block4, 30);
    EXPECT_EQ(back.block6, 5);
    EXPECT_EQ(back.block8, 3);
    EXPECT_EQ(back.block9, 0xDEADBEEFu);
    EXPECT_EQ(back.version.major, 4);
    EXPECT_EQ(back.version.build, 1135u);
    EXPECT_EQ(std::memcmp(back.occupancy, r.occupancy, sizeof r.occupancy), 0);
    // The same minutiae with the same angles, qualities and per-minutia values.
    for (int i = 0; i < r.count; ++i) {
        bool found = false;
        for (int j = 0; j < back.count && !found; ++j)
            if (back.minutiae[j].x == r.minutiae[i].x && back.minutiae[j].y == r.minutiae[i].y) {
                found = true;
                EXPECT_FLOAT_EQ(back.minutiae[j].angle, r.minutiae[i].angle);
                EXPECT_FLOAT_EQ(back.minutiae[j].quality, r.minutiae[i].quality);
                EXPECT_NEAR(back.minutiae[j].value, r.minutiae[i].value, 1.0 / 240) << i;
            }
        EXPECT_TRUE(found) << i;
    }
}

TEST(CodecPack, SetValueBytes)
{
    PF_FeatureRecord r = registration_record(10);
    uint8_t out[600];
    r.set_value = 1.0f;
    ASSERT_EQ(PF_packFeatures(r, nullptr, sizeof out, out), 0);
    PF_PayloadRecord p;
    ASSERT_EQ(PF_unpackFeatures(out, sizeof out, &p, nullptr, nullptr, nullptr), 0);
    EXPECT_FLOAT_EQ(p.set_value, 511.0f / 512.0f);  // written as 255
    r.set_value = 1.5f;
    EXPECT_EQ(PF_packFeatures(r, nullptr, sizeof out, out), MC_E_INTERNAL);
}

TEST(CodecPack, DropsTheRecordsLastMinutiaeUntilTheyFit)
{
    PF_FeatureRecord r = registration_record(76, 7);
    ASSERT_EQ(r.count, 76);
    // Room for about 70 minutiae of 4 bytes beside the blocks and the map.
    const int32_t blocks = PF_intGetBaseLength(r.flags, false, false);
    const int32_t capacity = 4 + 17 + blocks + 1 + 70 * 4 + 20;
    std::vector<uint8_t> out(static_cast<size_t>(capacity));
    ASSERT_EQ(PF_packFeaturesEx(r, nullptr, capacity, [] {
                  static PF_KeyMaterial m;
                  MC_builtinTeaMaterial(m);
                  return &m;
              }(), out.data()),
              0);
    PF_FeatureRecord back;
    ASSERT_EQ(PF_unpackFeatures(out.data(), out.size(), nullptr, &back, nullptr, nullptr), 0);
    ASSERT_LT(back.count, 76);
    ASSERT_GT(back.count, 20);
    std::set<std::pair<int, int>> kept, first;
    for (int i = 0; i < back.count; ++i) {
        kept.insert({back.minutiae[i].x, back.minutiae[i].y});
        first.insert({r.minutiae[i].x, r.minutiae[i].y});
    }
    EXPECT_EQ(kept, first);
}

TEST(CodecPack, OccupancyEncoding)
{
    uint8_t grid[200] = {};
    uint8_t out[300];
    EXPECT_EQ(PF_intEncodeOccupancy(grid, out, sizeof out), 1u);
    EXPECT_EQ(out[0], 50);
    grid[0] = 0x80;  // row 0, column 0
    ASSERT_EQ(PF_intEncodeOccupancy(grid, out, sizeof out), 4u);
    EXPECT_EQ(bytes(out, out + 4), (bytes{0, 0, 0, 0}));
    EXPECT_EQ(PF_intEncodeOccupancy(grid, out, 3), 0u);

    // A full-width ragged map: the exact stream fits a wide space; a tight space takes a larger
    // row step whose coarser map still decodes.
    std::memset(grid, 0, sizeof grid);
    for (int r = 0; r < 50; ++r)
        for (int c = (r * 7) % 13; c <= 31 - (r * 5) % 11; ++c)
            grid[r * 4 + c / 8] |= static_cast<uint8_t>(0x80 >> (c % 8));
    const size_t exact = PF_intEncodeOccupancy(grid, out, sizeof out);
    ASSERT_GT(exact, 4u);
    EXPECT_EQ(bytes(out, out + exact), encode_occupancy_exact(grid));
    const size_t coarse = PF_intEncodeOccupancy(grid, out, static_cast<ptrdiff_t>(exact) - 10);
    ASSERT_GT(coarse, 4u);
    ASSERT_LE(coarse, exact - 10);
    PF_ByteReader reader(out, coarse);
    uint8_t decoded[200];
    EXPECT_EQ(PF_intDecodeOccupancy(reader, decoded), 0);
    EXPECT_EQ(reader.position(), coarse);
}

TEST(CodecPack, EncoderRefusals)
{
    const PF_FeatureRecord base = registration_record(10);
    uint8_t out[2000];
    const float learned = 0.5f;
    const int32_t minimum = PF_intGetBaseLength(base.flags | PF_REC_VERSION, false, false) + 192;
    struct refusal {
        const char* what;
        PF_FeatureRecord record;
        const float* learned;
        int32_t capacity;
        uint8_t* out;
        mc_result expected;
    };
    PF_FeatureRecord purpose3 = base, verification_values = base, registration_kind = base, with_learned = base,
                     negative_count = base;
    purpose3.purpose = 3;
    verification_values.purpose = 2;
    verification_values.flags |= PF_REC_MINUTIA_VALUES;
    registration_kind.flags |= PF_REC_VIEW_KIND;
    with_learned.learned = 1;
    negative_count.count = -1;
    const refusal cases[] = {
        {"capacity 65536", base, nullptr, 65536, out, MC_E_INTERNAL},
        {"capacity below blocks + 192", base, nullptr, minimum - 1, out, MC_E_BUFFER_TOO_SMALL},
        {"negative capacity", base, nullptr, -1, out, MC_E_INVALIDARG},
        {"no output", base, nullptr, 600, nullptr, MC_E_INVALIDARG},
        {"purpose 3", purpose3, nullptr, 600, out, MC_E_BAD_PURPOSE},
        {"verification with per-minutia values", verification_values, nullptr, 600, out, MC_E_INTERNAL},
        {"registration with a view kind", registration_kind, nullptr, 600, out, MC_E_INTERNAL},
        {"learned value without the learned flag", base, &learned, 600, out, MC_E_INTERNAL},
        {"learned flag without a value", with_learned, nullptr, 600, out, MC_E_INTERNAL},
        {"negative minutia count", negative_count, nullptr, 600, out, MC_E_INTERNAL},
    };
    for (const refusal& c : cases)
        EXPECT_EQ(PF_packFeatures(c.record, c.learned, c.capacity, c.out), c.expected) << c.what;
    EXPECT_EQ(PF_packFeatures(base, nullptr, minimum, out), 0);
    EXPECT_EQ(PF_packFeaturesEx(base, nullptr, 600, nullptr, out), MC_E_INVALIDARG);
}

TEST(CodecPack, BaseLengths)
{
    EXPECT_EQ(PF_intGetBaseLength(0xFEFFFFFFu, false, false), 108);
    EXPECT_EQ(PF_intGetBaseLength(0xFEFFFFFFu, true, false), 112);
    EXPECT_EQ(PF_intGetBaseLength(0x7EFFFFFFu, false, false), 29);
    EXPECT_EQ(PF_intGetBaseLength(0, false, true), 313);
}

TEST(CodecPack, MultiViewTemplate)
{
    PF_FeatureRecord views[4];
    const PF_FeatureRecord* records[4];
    float values[4];
    const float* learned[4];
    for (int i = 0; i < 4; ++i) {
        views[i] = registration_record(20 + i, static_cast<unsigned>(i + 1));
        views[i].learned = 1;
        values[i] = 0.25f * i;
        records[i] = &views[i];
        learned[i] = &values[i];
    }
    uint8_t out[4 * 500];
    std::memset(out, 0xCC, sizeof out);
    ASSERT_EQ(PF_packMultiTemplateFeatures(4, records, learned, sizeof out, nullptr, out), 0);
    int count = 0;
    ASSERT_EQ(PF_countChainItems(out, sizeof out, &count), 0);
    EXPECT_EQ(count, 4);
    const size_t length = PF_chainLength(out);
    for (size_t i = length; i < sizeof out; ++i)
        ASSERT_EQ(out[i], 0) << i;  // zeroed behind the views
    for (int i = 0; i < 4; ++i) {
        PF_FeatureRecord r;
        PF_LearnedValue v;
        ASSERT_EQ(PF_unpackMultiTemplateFeatures(out, sizeof out, nullptr, i, nullptr, &r, &v, nullptr), 0);
        EXPECT_EQ(r.count, 20 + i);
        EXPECT_NEAR(v.value, values[i], 1.0 / 256);
    }
    EXPECT_EQ(PF_packMultiTemplateFeatures(5, records, learned, sizeof out, nullptr, out), MC_E_INVALIDARG);
    EXPECT_EQ(PF_packMultiTemplateFeatures(4, records, learned, 4 * 100, nullptr, out), MC_E_BUFFER_TOO_SMALL);
}

}  // namespace
