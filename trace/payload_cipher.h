// The encoding of trace record payloads: a TEA-family block cipher in 64-bit cipher-feedback
// mode, run over each record's payload on its own. The viewer of trace files decodes with the
// same key and start block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tracecore {

struct payload_key_t {
    uint32_t words[4];
};
struct payload_block_t {
    uint32_t words[2];
};

// The fixed values shared with the viewer.
payload_key_t trace_payload_key();
payload_block_t trace_payload_start_block();

// The block function: TEA encryption with 32 rounds, whose right shifts by 5 are arithmetic.
payload_block_t encipher_block(payload_block_t block, const payload_key_t& key);

// Encodes the payload in place; the length stays the same.
void encode_trace_payload(uint8_t* bytes, std::size_t length);

}  // namespace tracecore
