// URL pieces: percent-decoding and the query.
#pragma once

#include <string>

// "%hh" with two hex digits becomes one UTF-16 unit of that value; everything else is copied.
std::wstring url_decode(const std::wstring& text);
std::wstring url_decode_twice(const std::wstring& text);
// The URL before its first '?'.
std::wstring url_strip_query(const std::wstring& url);

// A URL as trace lines show it: everything from the first '?' or '#' becomes " + params ...",
// since queries and fragments carry what a form sent (passwords, tokens).
std::wstring url_for_trace(const std::wstring& url);
std::string url_for_trace(const std::string& url);
