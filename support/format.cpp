#include "support/format.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

#include <windows.h>

#include "support/text.h"

namespace {

// msvcrt's printf family: the Microsoft meaning of the conversions, whatever
// __USE_MINGW_ANSI_STDIO says about the C99 names.
template <class V>
int print_one(wchar_t* buffer, std::size_t size, const wchar_t* conversion, V value)
{
    return _snwprintf(buffer, size, conversion, value);
}
template <class V>
int print_one(char* buffer, std::size_t size, const char* conversion, V value)
{
    return _snprintf(buffer, size, conversion, value);
}
template <class V>
int measure_one(const wchar_t* conversion, V value)
{
    return _scwprintf(conversion, value);
}
template <class V>
int measure_one(const char* conversion, V value)
{
    return _scprintf(conversion, value);
}

std::size_t text_length(const wchar_t* text) { return text ? std::wcslen(text) : 0; }
std::size_t text_length(const char* text) { return text ? std::strlen(text) : 0; }

template <class Char>
constexpr Char empty_text[1] = {0};

template <class Char>
constexpr format_arg_t::kind_t own_text_kind()
{
    return sizeof(Char) == sizeof(wchar_t) ? format_arg_t::wide_text : format_arg_t::narrow_text;
}

// A text argument of the other width in the formatter's width; narrow texts are UTF-8.
template <class Char>
std::basic_string<Char> to_own_width(const format_arg_t& argument)
{
    if constexpr (sizeof(Char) == sizeof(wchar_t))
        return utf8z_to_wide(argument.narrow);
    else
        return wide_to_utf8(argument.wide);
}

bool is_flag(int c) { return c == '-' || c == '+' || c == '0' || c == ' ' || c == '#'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_integer_type(int c)
{
    return c == 'd' || c == 'i' || c == 'o' || c == 'u' || c == 'x' || c == 'X' || c == 'p';
}
bool is_char_type(int c) { return c == 'c' || c == 'C'; }
bool is_string_type(int c) { return c == 's' || c == 'S'; }

// Widths and precisions saturate instead of overflowing.
void accumulate(std::size_t& value, int digit)
{
    const std::size_t limit = 0x00FFFFFF;
    value = value * 10 + static_cast<std::size_t>(digit - '0');
    if (value > limit)
        value = limit;
}

uint32_t as_u32(const format_arg_t& a)
{
    switch (a.kind) {
    case format_arg_t::int32: return static_cast<uint32_t>(a.i32);
    case format_arg_t::uint32: return a.u32;
    case format_arg_t::int64: return static_cast<uint32_t>(a.i64);
    case format_arg_t::uint64: return static_cast<uint32_t>(a.u64);
    default: return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a.ptr));
    }
}

uint64_t as_u64(const format_arg_t& a)
{
    switch (a.kind) {
    case format_arg_t::int32: return static_cast<uint64_t>(static_cast<int64_t>(a.i32));
    case format_arg_t::uint32: return a.u32;
    case format_arg_t::int64: return static_cast<uint64_t>(a.i64);
    case format_arg_t::uint64: return a.u64;
    default: return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(a.ptr));
    }
}

// Renders one conversion with one value into the stream. The scratch buffer is sized by the
// rule max(width, precision, string length) + 30; should the rendering still be longer, it is
// measured and rendered again into a buffer of that size.
template <class Char, class V>
void render(std::basic_ostream<Char>& out, const Char* conversion, std::size_t reserve, V value)
{
    Char local[256];
    std::vector<Char> large;
    std::size_t size = reserve + 30;
    Char* buffer = local;
    if (size > sizeof(local) / sizeof(Char)) {
        large.resize(size);
        buffer = large.data();
    }
    int written = print_one(buffer, size, conversion, value);
    if (written < 0 || static_cast<std::size_t>(written) > size) {
        const int needed = measure_one(conversion, value);
        if (needed < 0 || static_cast<std::size_t>(needed) < size)
            return;  // the platform printf refused the value (an unconvertible character)
        size = static_cast<std::size_t>(needed) + 1;
        large.assign(size, Char());
        buffer = large.data();
        written = print_one(buffer, size, conversion, value);
        if (written < 0 || static_cast<std::size_t>(written) > size)
            return;
    }
    out.write(buffer, written);
}

}  // namespace

template <class Char>
basic_format_t<Char>::basic_format_t(const Char* format, stream_t& out)
    : format_(format ? format : empty_text<Char>), out_(out)
{
    copy_literal();
}

template <class Char>
void basic_format_t<Char>::copy_literal()
{
    const Char* p = format_ + position_;
    const Char* run = p;  // literal text not yet written
    while (*p != 0) {
        if (*p == '%') {
            if (p[1] != '%')
                break;  // the next conversion
            out_.write(run, p - run + 1);  // the text and one '%'
            p += 2;
            run = p;
            continue;
        }
        ++p;
    }
    if (p != run)
        out_.write(run, p - run);
    position_ = static_cast<int32_t>(p - format_);
}

template <class Char>
basic_format_t<Char>& basic_format_t<Char>::feed(const format_arg_t& argument)
{
    if (at_end())
        return *this;  // more arguments than conversions

    const Char* const start = format_ + position_;
    const Char* p = start + 1;  // past the '%'
    while (is_flag(*p))
        ++p;
    std::size_t width = 0;
    while (is_digit(*p))
        accumulate(width, *p++);
    std::size_t precision = 0;
    if (*p == '.') {
        ++p;
        while (is_digit(*p))
            accumulate(precision, *p++);
    }
    const Char* const size_begin = p;
    char size = 0;
    const Char* size_letter = nullptr;  // an 'L', written as 'l' for printf
    if (*p == 'h' || *p == 'l' || *p == 'L') {
        size = *p == 'L' ? 'l' : static_cast<char>(*p);
        if (*p == 'L')
            size_letter = p;
        ++p;
    } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
        size = 'I';
        p += 3;
    }

    const int type = *p;
    if (type == 0) {
        // A format that ends inside a conversion: what was read stays literal text.
        out_.write(start, p - start);
        position_ = static_cast<int32_t>(p - format_);
        return *this;
    }
    ++p;
    position_ = static_cast<int32_t>(p - format_);

    const std::size_t conversion_length = static_cast<std::size_t>(p - start);
    const bool supported = is_integer_type(type) || ((is_char_type(type) || is_string_type(type)) && size != 'I');
    Char conversion[64];
    if (!supported || conversion_length >= sizeof(conversion) / sizeof(Char)) {
        // "%n", '*' widths, floating-point and unknown conversions are never handed to printf.
        out_.write(start, static_cast<std::streamsize>(conversion_length));
        copy_literal();
        return *this;
    }
    for (std::size_t i = 0; i < conversion_length; ++i)
        conversion[i] = start[i];
    conversion[conversion_length] = 0;
    if (size_letter)
        conversion[size_letter - start] = 'l';  // 'L' reads as 'l'

    const std::size_t reserve = width > precision ? width : precision;
    constexpr bool wide_format = sizeof(Char) == sizeof(wchar_t);
    if (is_integer_type(type)) {
        if (size == 'I')
            render(out_, conversion, reserve, as_u64(argument));
        else
            render(out_, conversion, reserve, as_u32(argument));
    } else if (is_char_type(type)) {
        render(out_, conversion, reserve, static_cast<int>(as_u32(argument)));
    } else {
        // Strings are rendered in the formatter's own width, so the platform printf never
        // converts text itself (it would read narrow text in the ANSI code page): narrow texts
        // hold UTF-8 and are decoded here. The argument's own kind says what it is; the
        // conversion keeps its flags, width and precision.
        conversion[size_begin - start] = 0;
        std::basic_string<Char> own_width_conversion(conversion);
        own_width_conversion += wide_format ? Char('l') : Char('h');
        own_width_conversion += Char('s');
        std::basic_string<Char> converted;
        const Char* text = nullptr;
        if (argument.kind == format_arg_t::wide_text || argument.kind == format_arg_t::narrow_text) {
            if (argument.kind == own_text_kind<Char>())
                text = reinterpret_cast<const Char*>(argument.ptr);
            else if (argument.ptr) {
                converted = to_own_width<Char>(argument);
                text = converted.c_str();
            }
        }
        const std::size_t length = text_length(text);
        render(out_, own_width_conversion.c_str(), length > reserve ? length : reserve, text);
    }
    copy_literal();
    return *this;
}

template class basic_format_t<wchar_t>;
template class basic_format_t<char>;
