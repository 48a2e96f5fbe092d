// URL pieces: percent-decoding and the query.
#pragma once

#include <string>
#include <vector>

// "%hh" with two hex digits becomes one UTF-16 unit of that value; everything else is copied.
std::wstring url_decode(const std::wstring& text);
std::wstring url_decode_twice(const std::wstring& text);
// The URL before its first '?'.
std::wstring url_strip_query(const std::wstring& url);

// A URL as trace lines show it: everything from the first '?' or '#' becomes " + params ...",
// since queries and fragments carry what a form sent (passwords, tokens), and a user name and
// password before the host become "***".
std::wstring url_for_trace(const std::wstring& url);
std::string url_for_trace(const std::string& url);

// The URL without what a login sent in it: a user name and password before the host
// ("ftp://bob:pw@host/" becomes "ftp://host/"), and the parameters of its query and fragment whose
// names, decoded as a form sends them ('+' a blank, "%hh" a byte), are among names (what a form
// sent by GET leaves in the address). Everything else stays byte for byte and in its order; a
// query or fragment left without any parameter loses its '?' or '#'.
std::string url_without_secrets(const std::string& url, const std::vector<std::string>& names);
// The same for every URL in a text such as a command line: each run without blanks and quotes.
std::string text_without_url_secrets(const std::string& text, const std::vector<std::string>& names);
