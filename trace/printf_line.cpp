#include "trace/printf_line.h"

#include <sstream>
#include <vector>

#include "support/format.h"
#include "support/text.h"

namespace tracecore {
namespace {

bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// A copy of the argument list, read in the order of the format's conversions.
struct argument_reader_t {
    explicit argument_reader_t(va_list source) { va_copy(arguments, source); }
    ~argument_reader_t() { va_end(arguments); }
    argument_reader_t(const argument_reader_t&) = delete;
    argument_reader_t& operator=(const argument_reader_t&) = delete;

    va_list arguments;
};

// Rewrites one conversion (at format[i], past its '%') into the formatter's dialect and takes its
// value from the argument list as printf would: unsized strings and characters become narrow
// ("%hs", "%hc"), "ll" becomes "I64", "w" becomes "l", "I32" and a bare "I" (the pointer size)
// are dropped, and '*' widths and precisions are replaced by the numbers they read. Every
// conversion the formatter meets takes one fed value, also those it writes as text.
std::size_t rewrite_conversion(const std::wstring& format, std::size_t i, std::wstring& out,
                               argument_reader_t& reader, std::vector<format_arg_t>& values)
{
    const std::size_t n = format.size();
    while (i < n && (format[i] == L'-' || format[i] == L'+' || format[i] == L'0' || format[i] == L' ' ||
                     format[i] == L'#'))
        out.push_back(format[i++]);
    if (i < n && format[i] == L'*') {
        const int width = va_arg(reader.arguments, int);
        if (width < 0)
            out.push_back(L'-');  // a negative width means left-aligned
        out += std::to_wstring(width < 0 ? -static_cast<long long>(width) : width);
        ++i;
    } else {
        while (i < n && is_digit(format[i]))
            out.push_back(format[i++]);
    }
    if (i < n && format[i] == L'.') {
        ++i;
        if (i < n && format[i] == L'*') {
            const int precision = va_arg(reader.arguments, int);
            if (precision >= 0)  // a negative precision counts as none
                out += L'.' + std::to_wstring(precision);
            ++i;
        } else {
            out.push_back(L'.');
            while (i < n && is_digit(format[i]))
                out.push_back(format[i++]);
        }
    }
    wchar_t size = 0;  // 'h', 'l' or 'I' (64-bit)
    if (format.compare(i, 3, L"I64") == 0 || format.compare(i, 2, L"ll") == 0) {
        size = L'I';
        i += format[i] == L'I' ? 3 : 2;
    } else if (format.compare(i, 3, L"I32") == 0) {
        i += 3;
    } else if (i < n && format[i] == L'I') {
        ++i;
    } else if (i < n && format[i] == L'h') {
        size = L'h';
        ++i;
    } else if (i < n && (format[i] == L'l' || format[i] == L'w' || format[i] == L'L')) {
        size = L'l';
        ++i;
    }
    if (i >= n)
        return i;  // the format ends inside the conversion: the formatter writes it as text
    const wchar_t type = format[i++];
    switch (type) {
    case L'd': case L'i': case L'o': case L'u': case L'x': case L'X':
        if (size == L'I') {
            out += L"I64";
            values.emplace_back(va_arg(reader.arguments, long long));
        } else {
            if (size)
                out.push_back(size);
            values.emplace_back(va_arg(reader.arguments, int));
        }
        out.push_back(type);
        break;
    case L'c': case L'C':
        out.push_back(size == L'l' ? L'l' : L'h');
        out.push_back(L'c');
        values.emplace_back(va_arg(reader.arguments, int));  // characters arrive promoted to int
        break;
    case L's': case L'S':
        out.push_back(size == L'l' ? L'l' : L'h');
        out.push_back(L's');
        if (size == L'l')
            values.emplace_back(va_arg(reader.arguments, const wchar_t*));
        else
            values.emplace_back(va_arg(reader.arguments, const char*));
        break;
    case L'p': case L'n':
        out.push_back(type);  // "%n" is written as text, never stored through
        values.emplace_back(va_arg(reader.arguments, const void*));
        break;
    case L'e': case L'E': case L'f': case L'g': case L'G': case L'a': case L'A':
        out.push_back(type);  // written as text, its value skipped
        (void)va_arg(reader.arguments, double);
        values.emplace_back(0);
        break;
    default:
        out.push_back(type);  // unknown: takes nothing, written as text
        values.emplace_back(0);
        break;
    }
    return i;
}

}  // namespace

std::wstring format_printf_line(const char* format, va_list arguments)
{
    const std::wstring wide_format = utf8z_to_wide(format);
    std::wstring rewritten;
    rewritten.reserve(wide_format.size() + 8);
    std::vector<format_arg_t> values;
    argument_reader_t reader(arguments);
    for (std::size_t i = 0; i < wide_format.size();) {
        const wchar_t c = wide_format[i++];
        rewritten.push_back(c);
        if (c != L'%')
            continue;
        if (i < wide_format.size() && wide_format[i] == L'%') {
            rewritten.push_back(wide_format[i++]);
            continue;
        }
        i = rewrite_conversion(wide_format, i, rewritten, reader, values);
    }

    std::wostringstream out;
    wformat_t formatter(rewritten.c_str(), out);
    for (const format_arg_t& value : values)
        formatter.feed(value);
    std::wstring line = out.str();
    if (line.size() > printf_line_limit)
        line.resize(printf_line_limit);
    return line;
}

}  // namespace tracecore
