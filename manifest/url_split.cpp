#include "manifest/url_split.h"

#include <algorithm>

namespace {

// The text from `from` up to `to`, empty when the range is reversed.
std::wstring piece(const std::wstring& text, size_t from, size_t to)
{
    from = std::min(from, text.size());
    to = std::min(std::max(to, from), text.size());
    return text.substr(from, to - from);
}

}  // namespace

url_pieces_t split_url(const std::wstring& url)
{
    const size_t size = url.size();
    // Where the path ends: the first '?', else the first '#'.
    size_t query = url.find(L'?');
    if (query == std::wstring::npos)
        query = url.find(L'#');
    if (query == std::wstring::npos)
        query = size;
    // Where the host starts: after the first "://".
    const size_t scheme_end = url.find(L"://");
    const size_t host = scheme_end == std::wstring::npos ? 0 : scheme_end + 3;
    // Where the host ends.
    size_t host_end = url.find_first_of(L"/?#", host);
    if (host_end == std::wstring::npos)
        host_end = size;
    // The domain: after the second-last dot before the host's end.
    size_t domain = host;
    const size_t last_dot = url.find_last_of(L'.', host_end);
    if (last_dot == 0) {
        domain = 1;
    } else if (last_dot != std::wstring::npos) {
        const size_t second_dot = url.find_last_of(L'.', last_dot - 1);
        if (second_dot != std::wstring::npos)
            domain = second_dot + 1;
    }
    return {piece(url, host, query), piece(url, domain, query), piece(url, domain, host_end)};
}

std::wstring url_domain(const std::wstring& url)
{
    return split_url(url).domain;
}
