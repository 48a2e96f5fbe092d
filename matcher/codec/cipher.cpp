#include "matcher/codec/cipher.h"

#include <cstring>

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

// The arithmetic right shift of the stored formats.
inline uint32_t sar5(uint32_t v) { return static_cast<uint32_t>(static_cast<int32_t>(v) >> 5); }

void encipher(MC_Cipher cipher, uint32_t (&v)[2], const MC_CipherKey& key)
{
    if (cipher == MC_Cipher::tea)
        TEA_encipherBlock(v, key);
    else
        XTEA_encipherBlock(v, key);
}

void cfb(MC_Cipher cipher, const MC_CipherKey& key, const uint8_t* iv, uint8_t* data, size_t n,
         bool deciphering)
{
    uint8_t reg[8];
    std::memcpy(reg, iv, 8);
    for (size_t pos = 0; pos < n; pos += 8) {
        uint32_t v[2] = {load_le(reg), load_le(reg + 4)};
        encipher(cipher, v, key);
        uint8_t stream[8];
        store_le(stream, v[0]);
        store_le(stream + 4, v[1]);
        const size_t chunk = n - pos < 8 ? n - pos : 8;
        for (size_t i = 0; i < chunk; ++i) {
            const uint8_t in = data[pos + i];
            const uint8_t out = static_cast<uint8_t>(in ^ stream[i]);
            data[pos + i] = out;
            // The register takes the ciphertext: the output when enciphering, the input when deciphering.
            reg[i] = deciphering ? in : out;
        }
    }
}

}  // namespace

MC_CipherKey MC_CipherKey::from_bytes(const uint8_t* bytes16)
{
    MC_CipherKey key;
    for (int i = 0; i < 4; ++i)
        key.k[i] = load_le(bytes16 + 4 * i);
    return key;
}

void TEA_encipherBlock(uint32_t (&v)[2], const MC_CipherKey& key)
{
    uint32_t v0 = v[0], v1 = v[1], sum = 0;
    const uint32_t* k = key.k;
    for (int cycle = 0; cycle < 32; ++cycle) {
        sum += kDelta;
        v0 += ((v1 << 4) + k[0]) ^ (v1 + sum) ^ (sar5(v1) + k[1]);
        v1 += ((v0 << 4) + k[2]) ^ (v0 + sum) ^ (sar5(v0) + k[3]);
    }
    v[0] = v0;
    v[1] = v1;
}

void XTEA_encipherBlock(uint32_t (&v)[2], const MC_CipherKey& key)
{
    uint32_t v0 = v[0], v1 = v[1], sum = 0;
    const uint32_t* k = key.k;
    for (int cycle = 0; cycle < 32; ++cycle) {
        v0 += (((v1 << 4) ^ sar5(v1)) + v1) ^ (sum + k[sum & 3]);
        sum += kDelta;
        v1 += (((v0 << 4) ^ sar5(v0)) + v0) ^ (sum + k[(sum >> 11) & 3]);
    }
    v[0] = v0;
    v[1] = v1;
}

void CFB_encipher(MC_Cipher cipher, const MC_CipherKey& key, const uint8_t* iv, uint8_t* data, size_t n)
{
    cfb(cipher, key, iv, data, n, false);
}

void CFB_decipher(MC_Cipher cipher, const MC_CipherKey& key, const uint8_t* iv, uint8_t* data, size_t n)
{
    cfb(cipher, key, iv, data, n, true);
}
