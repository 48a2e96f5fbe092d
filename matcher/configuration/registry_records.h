// The enciphered setting records of the registry: the setting's name (7 bytes, zero-padded), the
// device code, then TEA in cipher feedback (IV = the first 8 bytes) over the value and the
// marker "HVOK". Pure arithmetic: the registry itself is read elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "matcher/frame/result_codes.h"

constexpr size_t RA_SCALAR_RECORD_BYTES = 16;
constexpr size_t RA_RECORD_HEADER_BYTES = 8;
constexpr size_t RA_MARKER_BYTES = 4;

// A scalar record: 16 bytes, the name and the expected device code, the marker; 0x85BA0009 otherwise.
mc_result RA_decodeScalarRecord(const uint8_t* value, size_t size, const char* name, uint8_t expected_code,
                                const uint8_t* key16, uint32_t* out);
// A map record: at least 8 bytes. text receives the text and its terminating zero in place of the
// marker (size - 8 bytes in all); capacity must be at least that.
mc_result RA_decodeMapRecord(const uint8_t* value, size_t size, const char* name, uint8_t expected_code,
                             const uint8_t* key16, char* text, size_t capacity);

// The other direction, as the product's installer writes them.
void RA_encodeScalarRecord(const char* name, uint8_t device_code, uint32_t value, const uint8_t* key16,
                           uint8_t (&out)[RA_SCALAR_RECORD_BYTES]);
std::vector<uint8_t> RA_encodeMapRecord(const char* name, uint8_t device_code, const char* text,
                                        const uint8_t* key16);
