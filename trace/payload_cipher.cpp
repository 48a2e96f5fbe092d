#include "trace/payload_cipher.h"

#include <cstring>

namespace tracecore {
namespace {

constexpr uint32_t round_constant = 0x9E3779B9u;

// The right shift by 5 of a signed word (the sign bit is copied in).
uint32_t arithmetic_shift_right_5(uint32_t word) {
    return static_cast<uint32_t>(static_cast<int32_t>(word) >> 5);
}

uint32_t load_le(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void store_le(uint32_t word, uint8_t* bytes) {
    bytes[0] = static_cast<uint8_t>(word);
    bytes[1] = static_cast<uint8_t>(word >> 8);
    bytes[2] = static_cast<uint8_t>(word >> 16);
    bytes[3] = static_cast<uint8_t>(word >> 24);
}

}  // namespace

payload_key_t trace_payload_key() {
    return {{0x48765472u, 0x61636533u, 0x2D6B6579u, 0x5F763330u}};
}

payload_block_t trace_payload_start_block() {
    return {{0x31C4A7E2u, 0x9B05D86Fu}};
}

payload_block_t encipher_block(payload_block_t block, const payload_key_t& key) {
    uint32_t v0 = block.words[0];
    uint32_t v1 = block.words[1];
    uint32_t sum = 0;
    for (int round = 0; round < 32; ++round) {
        sum += round_constant;
        v0 += ((v1 << 4) + key.words[0]) ^ (v1 + sum) ^ (arithmetic_shift_right_5(v1) + key.words[1]);
        v1 += ((v0 << 4) + key.words[2]) ^ (v0 + sum) ^ (arithmetic_shift_right_5(v0) + key.words[3]);
    }
    return {{v0, v1}};
}

void encode_trace_payload(uint8_t* bytes, std::size_t length) {
    const payload_key_t key = trace_payload_key();
    payload_block_t state = trace_payload_start_block();
    for (std::size_t offset = 0; offset < length; offset += 8) {
        state = encipher_block(state, key);
        uint8_t stream[8];
        store_le(state.words[0], stream);
        store_le(state.words[1], stream + 4);
        const std::size_t chunk = length - offset < 8 ? length - offset : 8;
        for (std::size_t i = 0; i < chunk; ++i) {
            bytes[offset + i] ^= stream[i];
            stream[i] = bytes[offset + i];  // the output feeds back into the state
        }
        state.words[0] = load_le(stream);
        state.words[1] = load_le(stream + 4);
    }
}

}  // namespace tracecore
