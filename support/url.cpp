#include "support/url.h"

#include "support/text.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

std::wstring url_decode(const std::wstring& text) {
    std::wstring result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 2 < text.size()) {
            const int high = hex_digit_value(text[i + 1]);
            const int low = hex_digit_value(text[i + 2]);
            if (high >= 0 && low >= 0) {
                result.push_back(static_cast<wchar_t>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        result.push_back(text[i]);
    }
    return result;
}

std::wstring url_decode_twice(const std::wstring& text) { return url_decode(url_decode(text)); }

std::wstring url_strip_query(const std::wstring& url) {
    const std::size_t query = url.find(L'?');
    return query == std::wstring::npos ? url : url.substr(0, query);
}

namespace {

template <class Char>
bool is_slash(Char c) { return c == '/' || c == '\\'; }

template <class Char>
bool is_scheme_character(Char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

// Where the authority ("//" after the scheme, or at the start) begins; npos without one.
template <class String>
std::size_t authority_start(const String& url)
{
    std::size_t i = 0;
    while (i < url.size() && is_scheme_character(url[i]))
        ++i;
    if (i > 0 && i < url.size() && url[i] == ':')
        ++i;
    else
        i = 0;
    if (i + 1 < url.size() && is_slash(url[i]) && is_slash(url[i + 1]))
        return i + 2;
    return String::npos;
}

// Where a user name and password before the host lie ("ftp://bob:pw@host/"): from the start of
// the authority to its last '@', where the host starts as browsers read it.
struct credentials_range {
    bool found = false;
    std::size_t first = 0, at = 0;
};

template <class String>
credentials_range credentials_of(const String& url)
{
    const std::size_t start = authority_start(url);
    if (start == String::npos)
        return {};
    std::size_t end = start;
    while (end < url.size() && !is_slash(url[end]))
        ++end;
    const std::size_t at = end == start ? String::npos : url.rfind('@', end - 1);
    if (at == String::npos || at < start)
        return {};
    return {true, start, at};
}

// The credentials become "***".
template <class String>
String without_credentials(const String& url)
{
    const credentials_range credentials = credentials_of(url);
    if (!credentials.found)
        return url;
    String masked = url.substr(0, credentials.first);
    masked += '*';
    masked += '*';
    masked += '*';
    return masked + url.substr(credentials.at);
}

template <class String>
String shortened_for_trace(const String& url, const String& replacement)
{
    const std::size_t cut = url.find_first_of(String(1, '?') + String(1, '#'));
    return cut == String::npos ? without_credentials(url) : without_credentials(url.substr(0, cut)) + replacement;
}

} // namespace

std::wstring url_for_trace(const std::wstring& url) { return shortened_for_trace(url, std::wstring(L" + params ...")); }

std::string url_for_trace(const std::string& url) { return shortened_for_trace(url, std::string(" + params ...")); }

namespace {

using name_set = std::unordered_set<std::string>;

// A parameter's name as the form had it: '+' is a blank, "%hh" a byte.
std::string parameter_name(std::string_view parameter)
{
    const std::string_view name = parameter.substr(0, parameter.find('='));
    std::string decoded;
    decoded.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '%' && i + 2 < name.size()) {
            const int high = hex_digit_value(static_cast<unsigned char>(name[i + 1]));
            const int low = hex_digit_value(static_cast<unsigned char>(name[i + 2]));
            if (high >= 0 && low >= 0) {
                decoded.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        decoded.push_back(name[i] == '+' ? ' ' : name[i]);
    }
    return decoded;
}

// Appends delimiter and the '&'-separated parameters whose names are not among names; only the
// delimiter goes when every parameter was named.
void append_kept(std::string& out, char delimiter, std::string_view parameters, const name_set& names)
{
    std::string kept;
    bool removed = false, any_kept = false;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(parameters.find('&', start), parameters.size());
        const std::string_view parameter = parameters.substr(start, end - start);
        if (names.count(parameter_name(parameter))) {
            removed = true;
        } else {
            if (any_kept)
                kept.push_back('&');
            kept.append(parameter);
            any_kept = true;
        }
        if (end == parameters.size())
            break;
        start = end + 1;
    }
    if (removed && !any_kept)
        return;
    out.push_back(delimiter);
    out.append(removed ? std::string_view(kept) : parameters);
}

std::string without_parameters(std::string_view url, const name_set& names)
{
    const std::size_t fragment = std::min(url.find('#'), url.size());
    const std::size_t query = std::min(url.substr(0, fragment).find('?'), fragment);
    std::string result(url.substr(0, query));
    if (query < fragment)
        append_kept(result, '?', url.substr(query + 1, fragment - query - 1), names);
    if (fragment < url.size())
        append_kept(result, '#', url.substr(fragment + 1), names);
    return result;
}

name_set name_set_of(const std::vector<std::string>& names)
{
    name_set set;
    for (const std::string& name : names)
        if (!name.empty())
            set.insert(name);
    return set;
}

// The URL without its credentials (the '@' goes with them) and without the named parameters. Only
// a URL with a scheme has credentials here: "\\host@SSL\share" in a command line is a path.
std::string without_secrets(std::string_view url, const name_set& names)
{
    const credentials_range credentials = credentials_of(url);
    if (!credentials.found || credentials.first <= 2)
        return names.empty() ? std::string(url) : without_parameters(url, names);
    std::string rest(url.substr(0, credentials.first));
    rest.append(url.substr(credentials.at + 1));
    return names.empty() ? rest : without_parameters(rest, names);
}

} // namespace

std::string url_without_secrets(const std::string& url, const std::vector<std::string>& names)
{
    return without_secrets(url, name_set_of(names));
}

std::string text_without_url_secrets(const std::string& text, const std::vector<std::string>& names)
{
    const name_set set = name_set_of(names);
    std::string result;
    result.reserve(text.size());
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find_first_of(" \t\"", start), text.size());
        if (end == start) {
            result.push_back(text[start++]);
            continue;
        }
        result += without_secrets(std::string_view(text).substr(start, end - start), set);
        start = end;
    }
    return result;
}
