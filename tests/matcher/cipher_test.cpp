// TEA and XTEA with the arithmetic shift of the stored formats, and cipher feedback. Expected
// values come from an independent script (which reproduces the published vectors of both
// ciphers when its shift is made logical).
#include <gtest/gtest.h>

#include <cstring>

#include "matcher/codec/cipher.h"

namespace {

const uint8_t kKey[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

TEST(Cipher, TeaBlocksUseTheArithmeticShift)
{
    const uint8_t zero[16] = {};
    uint32_t v[2] = {0, 0};
    TEA_encipherBlock(v, MC_CipherKey::from_bytes(zero));
    // The published cipher gives 0x41EA3A0A 0x94BAA940 here.
    EXPECT_EQ(v[0], 0x1DEC4E94u);
    EXPECT_EQ(v[1], 0xF9FEC492u);

    uint32_t w[2] = {0x01234567, 0x89ABCDEF};
    TEA_encipherBlock(w, MC_CipherKey::from_bytes(kKey));
    EXPECT_EQ(w[0], 0x411F7ACDu);
    EXPECT_EQ(w[1], 0xAAF2810Eu);
}

TEST(Cipher, XteaBlock)
{
    uint32_t v[2] = {0x01234567, 0x89ABCDEF};
    XTEA_encipherBlock(v, MC_CipherKey::from_bytes(kKey));
    EXPECT_EQ(v[0], 0x562D6148u);
    EXPECT_EQ(v[1], 0xE816E617u);
}

struct cfb_case {
    MC_Cipher cipher;
    const char* expected_hex;
};

TEST(Cipher, FeedbackModeWithAShortLastBlockAndItsInverse)
{
    const cfb_case cases[] = {
        {MC_Cipher::tea, "2ca456fb01d62103c8967c5038b790"},
        {MC_Cipher::xtea, "30e02ddeab631f8a1dd52a79bb6966"},
    };
    const uint8_t iv[8] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
    for (const cfb_case& c : cases) {
        uint8_t data[15];
        std::memcpy(data, "Hello, matcher!", 15);
        CFB_encipher(c.cipher, MC_CipherKey::from_bytes(kKey), iv, data, sizeof data);
        char hex[31];
        for (int i = 0; i < 15; ++i)
            std::snprintf(hex + 2 * i, 3, "%02x", data[i]);
        EXPECT_STREQ(hex, c.expected_hex);
        CFB_decipher(c.cipher, MC_CipherKey::from_bytes(kKey), iv, data, sizeof data);
        EXPECT_EQ(std::memcmp(data, "Hello, matcher!", 15), 0);
    }
}

}  // namespace
