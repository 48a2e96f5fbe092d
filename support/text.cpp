#include "support/text.h"

#include <oleauto.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

#include "manifest/name_escaping.h"

namespace {

// Short texts convert through a stack buffer; longer ones through the heap.
constexpr int stack_units = 400;

int to_int_length(std::size_t length) {
    return length > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
}

std::wstring multibyte_to_wide_n(const char* text, int length, UINT code_page) {
    if (!text || length <= 0)
        return {};
    wchar_t local[stack_units];
    int written = MultiByteToWideChar(code_page, 0, text, length, local, stack_units);
    if (written > 0)
        return std::wstring(local, static_cast<std::size_t>(written));
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return {};
    int needed = MultiByteToWideChar(code_page, 0, text, length, nullptr, 0);
    if (needed <= 0)
        return {};
    std::wstring result(static_cast<std::size_t>(needed), L'\0');
    written = MultiByteToWideChar(code_page, 0, text, length, &result[0], needed);
    if (written <= 0)
        return {};
    result.resize(static_cast<std::size_t>(written));
    return result;
}

template <class Char>
std::vector<std::basic_string<Char>> split_keeping_empty(const std::basic_string<Char>& text,
                                                         const std::basic_string<Char>& delimiters) {
    std::vector<std::basic_string<Char>> pieces;
    if (text.empty())
        return pieces;
    // As if the delimiter set were appended to the text: a set of k characters adds
    // k - 1 empty pieces at the end.
    std::basic_string<Char> whole = text + delimiters;
    std::size_t start = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (delimiters.find(whole[i]) != std::basic_string<Char>::npos) {
            pieces.push_back(whole.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < whole.size())
        pieces.push_back(whole.substr(start));
    return pieces;
}

template <class Char>
std::vector<std::basic_string<Char>> split_dropping_empty(const std::basic_string<Char>& text,
                                                          const std::basic_string<Char>& delimiters) {
    std::vector<std::basic_string<Char>> pieces;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t start = text.find_first_not_of(delimiters, position);
        if (start == std::basic_string<Char>::npos)
            break;
        std::size_t end = text.find_first_of(delimiters, start);
        if (end == std::basic_string<Char>::npos)
            end = text.size();
        pieces.push_back(text.substr(start, end - start));
        position = end;
    }
    return pieces;
}

template <class String>
int32_t stream_to_int(const String& text, bool hexadecimal) {
    std::basic_istringstream<typename String::value_type> stream(text);
    if (hexadecimal)
        stream >> std::hex;
    long long value = 0;
    stream >> value;
    if (stream.fail())
        return 0;
    // A number that does not fit is no number: cutting it to 32 bits would name another value.
    // Hexadecimal texts may use all 32 bits, as int_to_hex writes negative numbers.
    const long long low = INT32_MIN;
    const long long high = hexadecimal ? static_cast<long long>(UINT32_MAX) : INT32_MAX;
    if (value < low || value > high)
        return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace

std::wstring utf8_to_wide(std::string_view text) {
    return multibyte_to_wide_n(text.data(), to_int_length(text.size()), CP_UTF8);
}

std::wstring utf8z_to_wide(const char* text) {
    return text ? utf8_to_wide(std::string_view(text)) : std::wstring();
}

std::wstring multibyte_to_wide(const char* text, UINT code_page) {
    if (!text)
        return {};
    return multibyte_to_wide_n(text, to_int_length(std::char_traits<char>::length(text)), code_page);
}

std::string wide_to_utf8(std::wstring_view text) {
    if (text.empty())
        return {};
    const int length = to_int_length(text.size());
    char local[stack_units];
    int written = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, local, stack_units, nullptr, nullptr);
    if (written > 0)
        return std::string(local, static_cast<std::size_t>(written));
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return {};
    int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return {};
    std::string result(static_cast<std::size_t>(needed), '\0');
    written = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, &result[0], needed, nullptr, nullptr);
    if (written <= 0)
        return {};
    result.resize(static_cast<std::size_t>(written));
    return result;
}

std::wstring bstr_to_wide(BSTR text) {
    if (!text)
        return {};
    return std::wstring(text, SysStringLen(text));
}

std::wstring wide_from_ptr(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }

std::string narrow_from_ptr(const char* text) { return text ? std::string(text) : std::string(); }

std::wstring int_to_wtext(int32_t value) { return std::to_wstring(value); }

std::string int_to_text(int32_t value) { return std::to_string(value); }

std::string int_to_hex(int32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%lx", static_cast<unsigned long>(static_cast<uint32_t>(value)));
    return buffer;
}

int32_t wtext_to_int(const std::wstring& text) { return stream_to_int(text, false); }

int32_t text_to_int(const std::string& text) { return stream_to_int(text, false); }

int32_t hex_to_int(const std::string& text) { return stream_to_int(text, true); }

int hex_digit_value(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

std::string format_hex_pair(const std::pair<uint32_t, uint32_t>& values) {
    return int_to_hex(static_cast<int32_t>(values.second)) + " " + int_to_hex(static_cast<int32_t>(values.first));
}

std::vector<std::wstring> wsplit(const std::wstring& text, const std::wstring& delimiters) {
    return split_keeping_empty(text, delimiters);
}

std::vector<std::string> split_terminated(const std::string& text, const std::string& delimiters) {
    return split_keeping_empty(text, delimiters);
}

std::vector<std::string> split(const std::string& text, const std::string& delimiters) {
    return split_dropping_empty(text, delimiters);
}

std::vector<std::wstring> wsplit_to_vector(const std::wstring& text, const std::wstring& delimiters) {
    return split_dropping_empty(text, delimiters);
}

std::vector<std::string>& split_transform(const std::string& text, const std::string& delimiters,
                                          std::vector<std::string>& pieces) {
    pieces.clear();
    for (const std::string& piece : split(text, delimiters))
        pieces.push_back(unescape_name(piece));
    return pieces;
}

std::string join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += separator;
        result += escape_name(parts[i]);
    }
    return result;
}

std::string append_semicolon(const std::string& text) { return text + ";"; }

std::wstring wstring_concat(const std::wstring& first, const std::wstring& second) { return first + second; }

std::wstring wstring_concat(const wchar_t* first, const std::wstring& second) {
    return wide_from_ptr(first) + second;
}

std::wstring wtrim(const std::wstring& text, const std::wstring& characters) {
    const std::size_t first = text.find_first_not_of(characters);
    if (first == std::wstring::npos)
        return {};
    const std::size_t last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

std::wstring lower_wide(const std::wstring& text) {
    std::wstring copy = text;
    return lower_wide_inplace(copy);
}

std::wstring& lower_wide_inplace(std::wstring& text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c + (L'a' - L'A'));
    return text;
}

std::string& lower_narrow_inplace(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    return text;
}

std::string vec_at_or_empty(const std::vector<std::string>& items, int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        return {};
    return items[static_cast<std::size_t>(index)];
}

int32_t vec_find(const std::vector<std::string>& items, const std::string& text) {
    const auto found = std::find(items.begin(), items.end(), text);
    return found == items.end() ? -1 : static_cast<int32_t>(found - items.begin());
}

int32_t vec_index_of(std::vector<std::string>& items, const std::string& text) {
    const int32_t index = vec_find(items, text);
    if (index >= 0)
        return index;
    items.push_back(text);
    return static_cast<int32_t>(items.size() - 1);
}
