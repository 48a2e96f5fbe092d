// Key material of the codec and the registry records. Every built-in key lives in one place
// (key_material.cpp) as a named constant; a registry value under the toolkit key of the same
// size may replace it. The template key material "FT_1"/"FT_2" comes from the registry as well.
// Key material is never traced.
#pragma once

#include <cstdint>

#include "matcher/frame/result_codes.h"

// 32 bytes: the enciphered instance key and the key IV (its first 8 bytes serve).
struct PF_KeyMaterial {
    uint8_t encrypted_key[16];
    uint8_t key_iv[16];
};
static_assert(sizeof(PF_KeyMaterial) == 32, "key material is 32 bytes");

enum class MC_KeyId : int {
    registry_records,   // 128 bits: enciphers the registry's setting records (TEA)
    tea_master,         // 128 bits: deciphers TEA instance keys
    xtea_master,        // 128 bits: deciphers the XTEA instance key
    tea_payload_mask,   // 128 bits: instance key ^ mask = TEA payload key
    tea_payload_iv,     // 64 bits: IV of TEA payloads
    tea_material,       // 32 bytes: built-in TEA key material (PF_KeyMaterial)
    xtea_material,      // 32 bytes: built-in XTEA key material (PF_KeyMaterial)
    authenticator,      // 128 bits: key of the result authenticator
};
constexpr int MC_KEY_COUNT = 8;

struct MC_KeyInfo {
    const char* override_value;  // registry value under the toolkit key that may replace it
    uint8_t size;                // bytes
};
const MC_KeyInfo& MC_keyInfo(MC_KeyId id);

struct MC_KeySet {
    uint8_t bytes[MC_KEY_COUNT][32];
    mc_result status[MC_KEY_COUNT];  // 0, or 0x85BA0009 when its registry override is unusable

    const uint8_t* key(MC_KeyId id) const { return bytes[static_cast<int>(id)]; }
    mc_result key_status(MC_KeyId id) const { return status[static_cast<int>(id)]; }
};

// The built-in keys (assembled at run time from their stored form).
void MC_builtinKeySet(MC_KeySet& keys);
void MC_builtinTeaMaterial(PF_KeyMaterial& material);

// --- provided by the platform layer (registry) or, in builds without one, by the built-ins ---
// The keys in force: the built-ins with the registry's overrides applied.
void MC_getKeySet(MC_KeySet& keys);
// "FT_1" and "FT_2" from the toolkit key, each exactly 16 bytes (another size 0x85BA0009); the
// built-in TEA material when the key or a value is absent.
mc_result RA_getTemplateKeyValues(PF_KeyMaterial& material);
