#include "support/guid.h"

#include <cstdio>

#include "support/text.h"

namespace {

// Reads `digits` hex digits at `position`; false on any other character.
bool read_hex(std::string_view text, std::size_t position, std::size_t digits, unsigned long& value) {
    value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int digit = hex_digit_value(static_cast<unsigned char>(text[position + i]));
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<unsigned long>(digit);
    }
    return true;
}

}  // namespace

std::string guid_to_text(const GUID& guid) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                  static_cast<unsigned long>(guid.Data1), static_cast<unsigned>(guid.Data2),
                  static_cast<unsigned>(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                  guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return buffer;
}

bool parse_guid(std::string_view text, GUID& guid) {
    if (text.size() != 38 || text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' ||
        text[24] != '-' || text[37] != '}')
        return false;
    GUID parsed{};
    unsigned long value = 0;
    if (!read_hex(text, 1, 8, value))
        return false;
    parsed.Data1 = value;
    if (!read_hex(text, 10, 4, value))
        return false;
    parsed.Data2 = static_cast<unsigned short>(value);
    if (!read_hex(text, 15, 4, value))
        return false;
    parsed.Data3 = static_cast<unsigned short>(value);
    static const std::size_t byte_positions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!read_hex(text, byte_positions[i], 2, value))
            return false;
        parsed.Data4[i] = static_cast<unsigned char>(value);
    }
    guid = parsed;
    return true;
}
