#include "manifest/percent_coding.h"

#include "support/text.h"

#include <cstring>

namespace {

char lower_hex(char c)
{
    return c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string percent_encode(const std::string& text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 0x01 && c <= 0x1F) || c == '%') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string percent_decode(const char* value)
{
    std::string out;
    const size_t n = std::strlen(value);
    out.reserve(n);
    for (size_t i = 0; i < n;) {
        if (value[i] != '%') {
            out += value[i++];
            continue;
        }
        if (n - i - 1 < 2)
            break;  // a cut escape ends the value
        const int hi = hex_digit_value(static_cast<unsigned char>(value[i + 1]));
        const int lo = hex_digit_value(static_cast<unsigned char>(value[i + 2]));
        if (hi < 0 || lo < 0) {
            out += value[i++];
            continue;
        }
        const int byte = hi * 16 + lo;
        if (byte < 0x20 || byte == 0x25) {
            out += static_cast<char>(byte);
        } else {
            out += '%';
            out += lower_hex(value[i + 1]);
            out += lower_hex(value[i + 2]);
        }
        i += 3;
    }
    return out;
}
