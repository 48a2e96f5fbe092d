// The learned-value rewrite inside packed items and templates: cipher kept, lengths bounded.
#include <gtest/gtest.h>

#include <cstring>

#include "feature_builder.h"
#include "matcher/codec/codec.h"

namespace {

struct view {
    bytes item;
    PF_FeatureRecord record;
};

view learned_view(int minutiae, uint8_t learned_byte, unsigned seed = 1)
{
    feature_builder b;
    b.purpose(1).spread(minutiae, seed).learned_block(learned_byte).block(7, {4, 2, 0, 4, 111, 1});
    b.flags(0xA800 | 0x0400);
    view v{b.tea_item(), {}};
    EXPECT_EQ(PF_unpackFeatures(v.item.data(), v.item.size(), nullptr, &v.record, nullptr, nullptr), 0);
    return v;
}

float learned_of(const bytes& chain, int index)
{
    PF_LearnedValue v{};
    EXPECT_EQ(PF_unpackMultiTemplateFeatures(chain.data(), chain.size(), nullptr, index, nullptr, nullptr, &v,
                                             nullptr),
              0);
    return v.present ? v.value : -1.0f;
}

TEST(CodecLearning, RewritesTheValueAndKeepsTheCipher)
{
    view v = learned_view(15, 100);
    const float value = 0.8f;
    ASSERT_EQ(PF_updateLearningDataInFeatures(v.record, &value, v.item.data(), v.item.size()), 0);
    EXPECT_EQ(v.item[0] | v.item[1] << 8, 0xEC00);  // still TEA
    EXPECT_FLOAT_EQ(learned_of(v.item, 0), (2.0f * 204 + 1) / 512.0f);
    PF_FeatureRecord after;
    ASSERT_EQ(PF_unpackFeatures(v.item.data(), v.item.size(), nullptr, &after, nullptr, nullptr), 0);
    EXPECT_EQ(after.count, v.record.count);
    EXPECT_EQ(std::memcmp(after.minutiae, v.record.minutiae, sizeof after.minutiae), 0);

    // No value given: the item's own stays.
    ASSERT_EQ(PF_updateLearningDataInFeatures(v.record, nullptr, v.item.data(), v.item.size()), 0);
    EXPECT_FLOAT_EQ(learned_of(v.item, 0), (2.0f * 204 + 1) / 512.0f);
}

TEST(CodecLearning, XteaItemsStayXtea)
{
    feature_builder b;
    b.purpose(1).spread(10).learned_block(10).block(7, {4, 2, 0, 4, 111, 1}).flags(0xAC00);
    const uint8_t iv[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    bytes item = b.xtea_item(iv);
    PF_FeatureRecord r;
    ASSERT_EQ(PF_unpackFeatures(item.data(), item.size(), nullptr, &r, nullptr, nullptr), 0);
    const float value = 0.5f;
    ASSERT_EQ(PF_updateLearningDataInFeatures(r, &value, item.data(), item.size()), 0);
    EXPECT_EQ(item[1] & 0x42, 0x42);
    EXPECT_EQ(std::memcmp(item.data() + 4, iv, 8), 0);
    EXPECT_FLOAT_EQ(learned_of(item, 0), 257.0f / 512.0f);
}

TEST(CodecLearning, Refusals)
{
    view v = learned_view(10, 50);
    const float value = 0.3f;

    feature_builder without;
    without.purpose(1).spread(10).block(4, {1});
    bytes plain = without.tea_item();
    const bytes before = plain;
    PF_FeatureRecord r;
    ASSERT_EQ(PF_unpackFeatures(plain.data(), plain.size(), nullptr, &r, nullptr, nullptr), 0);
    EXPECT_EQ(PF_updateLearningDataInFeatures(r, &value, plain.data(), plain.size()), MC_W_NO_LEARNING);
    EXPECT_EQ(plain, before);

    bytes no_trailer = v.item;
    no_trailer.back() = 0;
    EXPECT_EQ(PF_updateLearningDataInFeatures(v.record, &value, no_trailer.data(), no_trailer.size()),
              MC_E_INVALID_BUFFER);

    PF_FeatureRecord bad_purpose = v.record;
    bad_purpose.purpose = 7;
    bytes copy = v.item;
    EXPECT_EQ(PF_updateLearningDataInFeatures(bad_purpose, &value, copy.data(), copy.size()), MC_E_BAD_PURPOSE);
    EXPECT_EQ(copy, v.item);

    EXPECT_EQ(PF_updateLearningDataInFeatures(v.record, &value, copy.data(), copy.size() - 1),
              MC_E_BUFFER_TOO_SMALL);
}

// The block area is written from the record's flags: a view that another writer packed without
// the writer-version block learns within its own length and gains no such block; a view that has
// one keeps it.
TEST(CodecLearning, TheWriterVersionBlockIsWrittenOnlyWhenTheViewHasOne)
{
    feature_builder b;
    b.purpose(2).spread(14, 3).learned_block(60).block(4, {9}).flags(0xAC00);
    for (bool with_version : {false, true}) {
        feature_builder built = b;
        if (with_version)
            built.block(7, {4, 2, 0, 4, 111, 1});
        bytes item = built.tea_item();
        const size_t size = item.size();
        PF_FeatureRecord r;
        ASSERT_EQ(PF_unpackFeatures(item.data(), item.size(), nullptr, &r, nullptr, nullptr), 0);
        ASSERT_EQ(r.flags & PF_REC_VERSION, with_version ? PF_REC_VERSION : 0u);
        const float value = 0.9f;
        ASSERT_EQ(PF_updateLearningDataInFeatures(r, &value, item.data(), item.size()), 0) << with_version;
        EXPECT_EQ(item.size(), size);
        EXPECT_EQ(item_length_at(item) + 5u, size) << with_version;
        PF_FeatureRecord after;
        ASSERT_EQ(PF_unpackFeatures(item.data(), item.size(), nullptr, &after, nullptr, nullptr), 0);
        EXPECT_EQ(after.flags, r.flags) << with_version;
        EXPECT_EQ(after.block4, 9);
        EXPECT_FLOAT_EQ(learned_of(item, 0), (2.0f * 230 + 1) / 512.0f);
    }
}

// An older-layout view (learned byte at L - 16, no block area) gains a block area: its length
// changes and the views behind it move.
TEST(CodecLearning, ViewsBehindARewrittenViewMove)
{
    feature_builder old_view;
    old_view.kind(2).purpose(1).old_learned_byte(true).spread(8, 4).raw_tail(bytes(40, 0)).flags(0x0430);
    const view second = learned_view(12, 90, 5);
    feature_builder third;
    third.purpose(1).spread(9, 6);
    bytes chain = template_chain({old_view.tea_item(), second.item, third.plain_item()});
    const size_t old_length = PF_chainLength(chain.data());
    PF_FeatureRecord first;
    ASSERT_EQ(PF_unpackMultiTemplateFeatures(chain.data(), chain.size(), nullptr, 0, nullptr, &first, nullptr, nullptr),
              0);
    const float value = 0.6f;
    ASSERT_EQ(PF_updateLearningDataInMultiTemplateFeatures(first, &value, 0, chain.data(), chain.size()), 0);
    const size_t new_length = PF_chainLength(chain.data());
    EXPECT_EQ(new_length, old_length - 35);  // 40 tail bytes became a 5-byte block area (type 1)
    for (size_t i = new_length; i < chain.size(); ++i)
        ASSERT_EQ(chain[i], 0);
    EXPECT_FLOAT_EQ(learned_of(chain, 0), (2.0f * 153 + 1) / 512.0f);
    EXPECT_FLOAT_EQ(learned_of(chain, 1), (2.0f * 90 + 1) / 512.0f);
    PF_FeatureRecord last;
    ASSERT_EQ(PF_unpackMultiTemplateFeatures(chain.data(), chain.size(), nullptr, 2, nullptr, &last, nullptr, nullptr),
              0);
    EXPECT_EQ(last.count, 9);

    // A view that grows by one byte: refused when the template's buffer has no room for it, and
    // the template is left unchanged; done when it has.
    feature_builder tight;
    tight.kind(2).purpose(1).old_learned_byte(true).spread(8, 4).raw_tail(bytes(4, 0)).flags(0x0430);
    bytes small = template_chain({tight.tea_item(), third.plain_item()});
    const bytes untouched = small;
    const size_t small_length = PF_chainLength(small.data());
    ASSERT_EQ(PF_unpackMultiTemplateFeatures(small.data(), small.size(), nullptr, 0, nullptr, &first, nullptr, nullptr),
              0);
    EXPECT_EQ(PF_updateLearningDataInMultiTemplateFeatures(first, &value, 0, small.data(), small.size()),
              MC_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(small, untouched);
    small.push_back(0);
    ASSERT_EQ(PF_updateLearningDataInMultiTemplateFeatures(first, &value, 0, small.data(), small.size()), 0);
    EXPECT_EQ(PF_chainLength(small.data()), small_length + 1);
    ASSERT_EQ(PF_unpackMultiTemplateFeatures(small.data(), small.size(), nullptr, 1, nullptr, &last, nullptr, nullptr),
              0);
    EXPECT_EQ(last.count, 9);
}

}  // namespace

// The per-minutia values stay with their minutiae when the learned value is rewritten, also where
// sorting the record again could not give the decoder's order: qualities of 2 and above (kind 7,
// whose quality bytes count in 1/64 under a block area) and minutiae sharing quality and position.
TEST(CodecLearning, PerMinutiaValuesStayWithTheirMinutiae)
{
    feature_builder b;
    b.kind(7).purpose(1).flags(0xAC00);
    b.add(40, 30, 10, 0x20, 200).add(20, 30, 20, 0x20, 150).add(60, 50, 30, 0x40, 90).add(60, 50, 90, 0x40, 90);
    bytes values(76, 0);
    values[0] = 10;
    values[1] = 60;
    values[2] = 120;
    values[3] = 200;
    b.learned_block(50).block(3, values);
    for (bytes item : {b.plain_item(), b.tea_item()}) {
        PF_FeatureRecord before;
        ASSERT_EQ(PF_unpackFeatures(item.data(), item.size(), nullptr, &before, nullptr, nullptr), 0);
        ASSERT_EQ(before.count, 4);
        ASSERT_GT(before.minutiae[1].quality, 2.0f);
        const float value = 0.7f;
        ASSERT_EQ(PF_updateLearningDataInFeatures(before, &value, item.data(), item.size()), 0);
        PF_FeatureRecord after;
        ASSERT_EQ(PF_unpackFeatures(item.data(), item.size(), nullptr, &after, nullptr, nullptr), 0);
        ASSERT_EQ(after.count, before.count);
        for (int i = 0; i < before.count; ++i) {
            EXPECT_EQ(after.minutiae[i].x, before.minutiae[i].x) << i;
            EXPECT_EQ(after.minutiae[i].y, before.minutiae[i].y) << i;
            EXPECT_FLOAT_EQ(after.minutiae[i].angle, before.minutiae[i].angle) << i;
            EXPECT_FLOAT_EQ(after.minutiae[i].value, before.minutiae[i].value) << i;
        }
        EXPECT_FLOAT_EQ(learned_of(item, 0), (2.0f * 179 + 1) / 512.0f);
    }
}
