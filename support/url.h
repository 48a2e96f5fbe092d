// URL pieces: percent-decoding and the query.
#pragma once

#include <string>

// "%hh" with two hex digits becomes one UTF-16 unit of that value; everything else is copied.
std::wstring url_decode(const std::wstring& text);
std::wstring url_decode_twice(const std::wstring& text);
// The URL before its first '?'.
std::wstring url_strip_query(const std::wstring& url);
