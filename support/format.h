// Printf-style formatters fed one argument at a time.
//
//   std::wostringstream out;
//   wformat_t(L"rect x=%d, y=%d", out).feed(x).feed(y);
//
// The constructor copies the text before the first conversion; each feed renders one
// conversion with msvcrt's printf (Microsoft meaning: in a wide format "%s" is a wide string,
// "%S" a narrow one; in a narrow format the two swap) and then copies the literal text up to
// the next conversion. The text in the stream is always a prefix of the final text.
//
// Formats are literals of the code, never texts from outside. A "%n" conversion, a '*' width or
// precision, floating-point and unknown conversions are written as literal text, and an
// argument of the wrong kind is never read as memory it is not: a string conversion fed a
// number renders the null string. Narrow string arguments hold UTF-8: a string of the other
// width is converted between UTF-8 and UTF-16 by the formatter, never by the platform printf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

// One argument: a 32-bit value, a 64-bit integer (for the size "I64"), a pointer, or a
// pointer to a wide or narrow zero-terminated string.
struct format_arg_t {
    enum kind_t { int32, uint32, int64, uint64, pointer, wide_text, narrow_text };

    kind_t kind;
    union {
        int32_t i32;
        uint32_t u32;
        int64_t i64;
        uint64_t u64;
        const void* ptr;
        const wchar_t* wide;
        const char* narrow;
    };

    template <class T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
    format_arg_t(T value) noexcept
    {
        using plain_t = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::common_type<T>>;
        using value_t = typename plain_t::type;
        const auto v = static_cast<value_t>(value);
        if constexpr (sizeof(value_t) <= 4) {
            if constexpr (std::is_signed_v<value_t>) {
                kind = int32;
                i32 = static_cast<int32_t>(v);
            } else {
                kind = uint32;
                u32 = static_cast<uint32_t>(v);
            }
        } else if constexpr (std::is_signed_v<value_t>) {
            kind = int64;
            i64 = static_cast<int64_t>(v);
        } else {
            kind = uint64;
            u64 = static_cast<uint64_t>(v);
        }
    }
    format_arg_t(const wchar_t* text) noexcept : kind(wide_text), wide(text) {}
    format_arg_t(wchar_t* text) noexcept : kind(wide_text), wide(text) {}
    format_arg_t(const char* text) noexcept : kind(narrow_text), narrow(text) {}
    format_arg_t(char* text) noexcept : kind(narrow_text), narrow(text) {}
    // The string must stay alive until the feed returns (a temporary of the call does).
    format_arg_t(const std::wstring& text) noexcept : kind(wide_text), wide(text.c_str()) {}
    format_arg_t(const std::string& text) noexcept : kind(narrow_text), narrow(text.c_str()) {}
    format_arg_t(const void* value) noexcept : kind(pointer), ptr(value) {}
    format_arg_t(std::nullptr_t) noexcept : kind(pointer), ptr(nullptr) {}
};

template <class Char>
class basic_format_t {
public:
    using stream_t = std::basic_ostream<Char>;

    // Neither the format nor the stream is owned; both must outlive the formatter.
    basic_format_t(const Char* format, stream_t& out);

    // Copies the format from the current position up to the next conversion ("%%" gives '%').
    void copy_literal();
    // Renders the conversion at the current position with the argument, then copies the
    // literal text that follows. Past the last conversion the argument is ignored.
    basic_format_t& feed(const format_arg_t& argument);

    int32_t position() const noexcept { return position_; }
    bool at_end() const noexcept { return format_[position_] == 0; }

private:
    const Char* format_;
    int32_t position_ = 0;
    stream_t& out_;
};

extern template class basic_format_t<wchar_t>;
extern template class basic_format_t<char>;

using wformat_t = basic_format_t<wchar_t>;  // wide format into a wide stream
using format_t = basic_format_t<char>;      // narrow format into a narrow stream
