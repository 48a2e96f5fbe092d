#include "matcher/configuration/registry_records.h"

#include <cstring>

#include "matcher/codec/cipher.h"

namespace {

const char kMarker[RA_MARKER_BYTES] = {'H', 'V', 'O', 'K'};
constexpr size_t kNameBytes = 7;

bool header_matches(const uint8_t* value, const char* name, uint8_t expected_code)
{
    uint8_t padded[kNameBytes] = {};
    const size_t n = std::strlen(name);
    if (n > kNameBytes)
        return false;
    std::memcpy(padded, name, n);
    return std::memcmp(value, padded, kNameBytes) == 0 && value[kNameBytes] == expected_code;
}

void write_header(uint8_t* out, const char* name, uint8_t device_code)
{
    std::memset(out, 0, RA_RECORD_HEADER_BYTES);
    const size_t n = std::strlen(name);
    std::memcpy(out, name, n < kNameBytes ? n : kNameBytes);
    out[kNameBytes] = device_code;
}

}  // namespace

mc_result RA_decodeScalarRecord(const uint8_t* value, size_t size, const char* name, uint8_t expected_code,
                                const uint8_t* key16, uint32_t* out)
{
    if (size != RA_SCALAR_RECORD_BYTES || !header_matches(value, name, expected_code))
        return MC_E_BAD_SETTINGS;
    uint8_t plain[8];
    std::memcpy(plain, value + RA_RECORD_HEADER_BYTES, sizeof plain);
    CFB_decipher(MC_Cipher::tea, MC_CipherKey::from_bytes(key16), value, plain, sizeof plain);
    if (std::memcmp(plain + 4, kMarker, RA_MARKER_BYTES) != 0)
        return MC_E_BAD_SETTINGS;
    if (out)
        std::memcpy(out, plain, 4);
    return MC_OK;
}

mc_result RA_decodeMapRecord(const uint8_t* value, size_t size, const char* name, uint8_t expected_code,
                             const uint8_t* key16, char* text, size_t capacity)
{
    if (size < RA_RECORD_HEADER_BYTES || !header_matches(value, name, expected_code))
        return MC_E_BAD_SETTINGS;
    const size_t n = size - RA_RECORD_HEADER_BYTES;
    if (n < RA_MARKER_BYTES)
        return MC_E_BAD_SETTINGS;
    if (text == nullptr || capacity < n)
        return MC_E_INVALID_BUFFER;
    std::memcpy(text, value + RA_RECORD_HEADER_BYTES, n);
    CFB_decipher(MC_Cipher::tea, MC_CipherKey::from_bytes(key16), value, reinterpret_cast<uint8_t*>(text), n);
    if (std::memcmp(text + n - RA_MARKER_BYTES, kMarker, RA_MARKER_BYTES) != 0)
        return MC_E_BAD_SETTINGS;
    text[n - RA_MARKER_BYTES] = '\0';
    return MC_OK;
}

void RA_encodeScalarRecord(const char* name, uint8_t device_code, uint32_t value, const uint8_t* key16,
                           uint8_t (&out)[RA_SCALAR_RECORD_BYTES])
{
    write_header(out, name, device_code);
    std::memcpy(out + RA_RECORD_HEADER_BYTES, &value, 4);
    std::memcpy(out + RA_RECORD_HEADER_BYTES + 4, kMarker, RA_MARKER_BYTES);
    CFB_encipher(MC_Cipher::tea, MC_CipherKey::from_bytes(key16), out, out + RA_RECORD_HEADER_BYTES, 8);
}

std::vector<uint8_t> RA_encodeMapRecord(const char* name, uint8_t device_code, const char* text,
                                        const uint8_t* key16)
{
    const size_t n = std::strlen(text);
    std::vector<uint8_t> out(RA_RECORD_HEADER_BYTES + n + RA_MARKER_BYTES);
    write_header(out.data(), name, device_code);
    std::memcpy(out.data() + RA_RECORD_HEADER_BYTES, text, n);
    std::memcpy(out.data() + RA_RECORD_HEADER_BYTES + n, kMarker, RA_MARKER_BYTES);
    CFB_encipher(MC_Cipher::tea, MC_CipherKey::from_bytes(key16), out.data(), out.data() + RA_RECORD_HEADER_BYTES,
                 n + RA_MARKER_BYTES);
    return out;
}
