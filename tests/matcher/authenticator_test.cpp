// The result authenticator: the decoded payload record it runs over, byte by byte from the
// record's layout, and the chained TEA code over it from the algorithm's steps.
#include <gtest/gtest.h>

#include <cstring>

#include "feature_builder.h"
#include "matcher/codec/codec.h"
#include "matcher/configuration/key_material.h"
#include "matcher/verification/verify.h"

namespace {

void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void put_float(uint8_t* p, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    put32(p, v);
}

uint32_t get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// TEA as published (32 cycles, 0x9E3779B9), with the right shift by 5 of a signed word.
void tea(uint32_t (&v)[2], const uint32_t (&k)[4])
{
    uint32_t v0 = v[0], v1 = v[1], sum = 0;
    for (int i = 0; i < 32; ++i) {
        sum += 0x9E3779B9u;
        v0 += ((v1 << 4) + k[0]) ^ (v1 + sum) ^ (static_cast<uint32_t>(static_cast<int32_t>(v1) >> 5) + k[1]);
        v1 += ((v0 << 4) + k[2]) ^ (v0 + sum) ^ (static_cast<uint32_t>(static_cast<int32_t>(v0) >> 5) + k[3]);
    }
    v[0] = v0;
    v[1] = v1;
}

// The authenticator as its steps read: the state starts at 0; each of the 219 blocks of 8 bytes
// is combined into it and enciphered; the record's last word is combined into the first state
// word and the state enciphered and written; enciphered once more and written again.
void plain_authenticator(const uint8_t (&record)[1756], const uint8_t* keyBytes, uint8_t (&out)[16])
{
    const uint32_t k[4] = {get32(keyBytes), get32(keyBytes + 4), get32(keyBytes + 8), get32(keyBytes + 12)};
    uint32_t state[2] = {0, 0};
    for (int b = 0; b < 219; ++b) {
        state[0] ^= get32(record + 8 * b);
        state[1] ^= get32(record + 8 * b + 4);
        tea(state, k);
    }
    state[0] ^= get32(record + 1752);
    tea(state, k);
    put32(out, state[0]);
    put32(out + 4, state[1]);
    tea(state, k);
    put32(out + 8, state[0]);
    put32(out + 12, state[1]);
}

// A kind-4 template view with three minutiae of distinct quality, one of them beyond the grid.
feature_builder three_minutiae()
{
    feature_builder b;
    b.purpose(1).set_byte(128).second_byte(50).size(256, 300, 50000).device(7);
    b.add(10, 20, 64, 0x40, 200).add(30, 272, 128, 0x20, 100).add(50, 40, 3, 0x40, 150);
    return b;
}

// The record of that view as the layout gives it.
void expected_record(uint8_t (&r)[1756])
{
    std::memset(r, 0, sizeof r);
    r[4] = 4;                                // kind
    put32(r + 8, 1);                         // purpose
    put_float(r + 12, 257.0f / 512.0f);      // set value (2q + 1) / 512
    put_float(r + 16, 5.0f);                 // second value 50 x 0.1
    r[20] = 0x00, r[21] = 0x01;              // width 256
    r[22] = 0x2C, r[23] = 0x01;              // height 300
    put32(r + 24, 50000);                    // area
    r[28] = 7;                               // device code
    r[32] = 3;                               // minutia count
    struct m {
        uint8_t angle, quality;
        int x, y;
        uint8_t type;
    } const byQuality[] = {{64, 200, 10, 20, 0x40}, {3, 150, 50, 40, 0x40}, {128, 100, 30, 272, 0x20}};
    for (int i = 0; i < 3; ++i) {
        uint8_t* p = r + 36 + 20 * i;
        put_float(p, byQuality[i].angle * 0.024543693f);
        put_float(p + 4, byQuality[i].quality / 256.0f);
        put32(p + 8, static_cast<uint32_t>(byQuality[i].x));
        put32(p + 12, static_cast<uint32_t>(byQuality[i].y));
        p[16] = byQuality[i].type;
    }
    r[1556 + 1 * 4 + 0] = 0x20;  // (10, 20): row 1, column 2
    r[1556 + 6 * 4 + 0] = 0x04;  // (50, 40): row 6, column 5; (30, 272) lies beyond the grid
}

TEST(Authenticator, DecodedPayloadRecordByteForByte)
{
    const bytes item = three_minutiae().plain_item();
    PF_PayloadRecord record;
    std::memset(&record, 0xEE, sizeof record);
    ASSERT_EQ(PF_unpackFeaturesEx(item.data(), item.size(), nullptr, &record, nullptr, nullptr, nullptr), 0);
    uint8_t expected[1756];
    expected_record(expected);
    const uint8_t* got = reinterpret_cast<const uint8_t*>(&record);
    for (size_t i = 0; i < sizeof expected; ++i)
        ASSERT_EQ(got[i], expected[i]) << "byte " << i;
}

TEST(Authenticator, ChainedTeaOverTheRecord)
{
    MC_KeySet keys;
    MC_builtinKeySet(keys);
    const uint8_t* key = keys.key(MC_KeyId::authenticator);

    uint8_t record[1756];
    expected_record(record);
    uint8_t expected[16];
    plain_authenticator(record, key, expected);
    PF_PayloadRecord payload;
    std::memcpy(&payload, record, sizeof payload);
    uint8_t got[16] = {};
    ASSERT_EQ(MC_intComputeAuthenticator(payload, got), 0);
    EXPECT_EQ(std::memcmp(got, expected, 16), 0);

    // Every byte of the record counts, the last word too.
    for (size_t at : {size_t{0}, size_t{1555}, size_t{1752}, size_t{1755}}) {
        std::memcpy(&payload, record, sizeof payload);
        reinterpret_cast<uint8_t*>(&payload)[at] ^= 1;
        uint8_t other[16];
        ASSERT_EQ(MC_intComputeAuthenticator(payload, other), 0);
        EXPECT_NE(std::memcmp(other, got, 16), 0) << at;
    }
}

}  // namespace
