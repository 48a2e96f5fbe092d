// Conversions between UTF-16, UTF-8 and numbers; splitting, trimming and lower-casing.
// Wide strings are UTF-16, narrow strings UTF-8 unless a function says otherwise.
// None of these raises except for allocation failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <windows.h>

// --- conversions ---
std::wstring utf8_to_wide(std::string_view text);
std::wstring utf8z_to_wide(const char* text);  // null gives empty
std::wstring multibyte_to_wide(const char* text, UINT code_page);  // null or empty gives empty
std::string wide_to_utf8(std::wstring_view text);  // a failed conversion gives empty
std::wstring bstr_to_wide(BSTR text);  // null or empty BSTR gives empty
std::wstring wide_from_ptr(const wchar_t* text);  // null gives empty
std::string narrow_from_ptr(const char* text);  // null gives empty

std::wstring int_to_wtext(int32_t value);
std::string int_to_text(int32_t value);
std::string int_to_hex(int32_t value);  // lower case, no prefix; negatives as 8 digits
int32_t wtext_to_int(const std::wstring& text);  // leading blanks skipped; no number gives 0
int32_t text_to_int(const std::string& text);
int32_t hex_to_int(const std::string& text);
// The value of one hexadecimal digit (0-9, a-f, A-F); -1 for any other character.
int hex_digit_value(wchar_t c);
// "second first", both lower-case hexadecimal without leading zeros.
std::string format_hex_pair(const std::pair<uint32_t, uint32_t>& values);

// --- splitting and joining ---
// Keeps empty pieces; the text is cut as if the delimiter set were appended to it.
std::vector<std::wstring> wsplit(const std::wstring& text, const std::wstring& delimiters);
std::vector<std::string> split_terminated(const std::string& text, const std::string& delimiters);
// Runs of non-delimiters; empty pieces dropped.
std::vector<std::string> split(const std::string& text, const std::string& delimiters);
std::vector<std::wstring> wsplit_to_vector(const std::wstring& text, const std::wstring& delimiters);

// split(), then every piece unescaped by the manifest name unescaping; `pieces` is cleared first.
std::vector<std::string>& split_transform(const std::string& text, const std::string& delimiters,
                                          std::vector<std::string>& pieces);
// Every part escaped by the manifest name escaping, the separator between parts.
std::string join(const std::vector<std::string>& parts, const std::string& separator);

std::string append_semicolon(const std::string& text);
std::wstring wstring_concat(const std::wstring& first, const std::wstring& second);
std::wstring wstring_concat(const wchar_t* first, const std::wstring& second);

// --- trimming and case ---
std::wstring wtrim(const std::wstring& text, const std::wstring& characters);
std::wstring lower_wide(const std::wstring& text);  // A-Z only
std::wstring& lower_wide_inplace(std::wstring& text);
std::string& lower_narrow_inplace(std::string& text);

// --- arrays of narrow strings ---
std::string vec_at_or_empty(const std::vector<std::string>& items, int32_t index);
int32_t vec_find(const std::vector<std::string>& items, const std::string& text);  // -1 when absent
int32_t vec_index_of(std::vector<std::string>& items, const std::string& text);  // appends when absent
