// The result authenticator: a chained TEA code over a decoded payload record, under the
// library's authenticator key.
#include "matcher/verification/verify.h"

#include <cstring>

#include "matcher/codec/cipher.h"
#include "matcher/configuration/key_material.h"

mc_result MC_intComputeAuthenticator(const PF_PayloadRecord& payload, uint8_t* authenticator)
{
    MC_KeySet keys;
    MC_getKeySet(keys);
    const mc_result status = keys.key_status(MC_KeyId::authenticator);
    MC_CipherKey key = MC_CipherKey::from_bytes(keys.key(MC_KeyId::authenticator));
    std::memset(&keys, 0, sizeof keys);
    if (mc_failed(status))
        return status;

    uint8_t bytes[sizeof(PF_PayloadRecord)];
    std::memcpy(bytes, &payload, sizeof bytes);
    constexpr size_t kBlocks = sizeof bytes / 8;  // 219 whole blocks, then one word
    uint32_t state[2] = {0, 0};
    for (size_t b = 0; b < kBlocks; ++b) {
        state[0] ^= load_le(bytes + 8 * b);
        state[1] ^= load_le(bytes + 8 * b + 4);
        TEA_encipherBlock(state, key);
    }
    state[0] ^= load_le(bytes + sizeof bytes - 4);
    TEA_encipherBlock(state, key);
    store_le(authenticator, state[0]);
    store_le(authenticator + 4, state[1]);
    TEA_encipherBlock(state, key);
    store_le(authenticator + 8, state[0]);
    store_le(authenticator + 12, state[1]);
    std::memset(&key, 0, sizeof key);
    return MC_OK;
}
