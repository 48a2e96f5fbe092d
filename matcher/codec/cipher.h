// TEA and XTEA (32 cycles, constant 0x9E3779B9) in 64-bit cipher feedback.
// One deliberate difference from the published ciphers: the right shift by 5 is an arithmetic
// shift of a signed word (stored templates and the installer's records depend on it).
#pragma once

#include <cstddef>
#include <cstdint>

enum class MC_Cipher { tea, xtea };

struct MC_CipherKey {
    uint32_t k[4];
    static MC_CipherKey from_bytes(const uint8_t* bytes16);  // four little-endian words
};

// The little-endian words of enciphered byte streams and keys.
inline uint32_t load_le(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void store_le(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// Enciphers one block of two words in place.
void TEA_encipherBlock(uint32_t (&v)[2], const MC_CipherKey& key);
void XTEA_encipherBlock(uint32_t (&v)[2], const MC_CipherKey& key);

// Cipher feedback over n bytes in place; iv is 8 bytes. A final short block uses the first
// bytes of the keystream.
void CFB_encipher(MC_Cipher cipher, const MC_CipherKey& key, const uint8_t* iv, uint8_t* data, size_t n);
void CFB_decipher(MC_Cipher cipher, const MC_CipherKey& key, const uint8_t* iv, uint8_t* data, size_t n);
