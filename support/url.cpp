#include "support/url.h"

#include "support/text.h"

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

template <class String>
String shortened_for_trace(const String& url, const String& replacement)
{
    const std::size_t cut = url.find_first_of(String(1, '?') + String(1, '#'));
    return cut == String::npos ? url : url.substr(0, cut) + replacement;
}

} // namespace

std::wstring url_for_trace(const std::wstring& url) { return shortened_for_trace(url, std::wstring(L" + params ...")); }

std::string url_for_trace(const std::string& url) { return shortened_for_trace(url, std::string(" + params ...")); }
