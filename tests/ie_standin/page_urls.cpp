#include "tests/ie_standin/page_urls.h"

#include "support/text.h"
#include "tests/ie_standin/event_sinks.h"

#include <cwctype>
#include <vector>

namespace ie_standin {
namespace {

// The scheme's length (without ':'), or 0 when the text does not start with "scheme:".
std::size_t scheme_length(const std::wstring& url)
{
    std::size_t i = 0;
    while (i < url.size() && (std::iswalnum(url[i]) || url[i] == L'+' || url[i] == L'-' || url[i] == L'.'))
        ++i;
    // One letter before ':' is a drive ("C:\"), not a scheme.
    if (i < 2 || i >= url.size() || url[i] != L':' || !std::iswalpha(url[0]))
        return 0;
    return i;
}

// Where the path of an absolute URL starts (after "scheme://authority", or after "scheme:").
std::size_t path_start(const std::wstring& url)
{
    const std::size_t scheme = scheme_length(url);
    std::size_t at = scheme + 1;
    if (url.compare(at, 2, L"//") == 0) {
        at += 2;
        while (at < url.size() && url[at] != L'/' && url[at] != L'?' && url[at] != L'#')
            ++at;
    }
    return at;
}

std::wstring remove_dot_segments(const std::wstring& path)
{
    std::vector<std::wstring> kept;
    std::size_t at = 0;
    const bool absolute = !path.empty() && path[0] == L'/';
    if (absolute)
        at = 1;
    bool trailing = false;
    while (at <= path.size()) {
        std::size_t end = path.find(L'/', at);
        if (end == std::wstring::npos)
            end = path.size();
        const std::wstring segment = path.substr(at, end - at);
        trailing = end == path.size() && (segment == L"." || segment == L"..");
        if (segment == L"..") {
            if (!kept.empty())
                kept.pop_back();
        } else if (segment != L".") {
            kept.push_back(segment);
        }
        at = end + 1;
    }
    std::wstring out = absolute ? L"/" : L"";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i)
            out += L'/';
        out += kept[i];
    }
    if (trailing && (out.empty() || out.back() != L'/'))
        out += L'/';
    return out;
}

} // namespace

std::wstring without_fragment(const std::wstring& url) { return url.substr(0, url.find(L'#')); }

std::wstring without_query(const std::wstring& url)
{
    const std::wstring base = without_fragment(url);
    return base.substr(0, base.find(L'?'));
}

std::wstring resolve_url(const std::wstring& base, const std::wstring& ref)
{
    if (ref.empty())
        return without_fragment(base);
    if (scheme_length(ref))
        return ref;
    const std::size_t scheme = scheme_length(base);
    if (!scheme)
        return ref;
    if (ref.compare(0, 2, L"//") == 0)
        return base.substr(0, scheme + 1) + ref;
    const std::size_t path_at = path_start(base);
    const std::wstring site = base.substr(0, path_at);
    if (ref[0] == L'#')
        return without_fragment(base) + ref;
    if (ref[0] == L'?')
        return without_query(base) + ref;
    std::wstring rest = ref;
    std::wstring suffix;
    const std::size_t cut = rest.find_first_of(L"?#");
    if (cut != std::wstring::npos) {
        suffix = rest.substr(cut);
        rest.erase(cut);
    }
    std::wstring path;
    if (rest[0] == L'/') {
        path = rest;
    } else {
        const std::wstring base_path = without_query(base).substr(path_at);
        const std::size_t slash = base_path.rfind(L'/');
        path = (slash == std::wstring::npos ? L"/" : base_path.substr(0, slash + 1)) + rest;
    }
    return site + remove_dot_segments(path) + suffix;
}

std::wstring url_site(const std::wstring& url)
{
    const std::size_t scheme = scheme_length(url);
    if (!scheme)
        return std::wstring();
    const std::wstring name = lower_text(url.substr(0, scheme));
    if (name == L"file")
        return L"file:";
    if (url.compare(scheme + 1, 2, L"//") != 0)
        return std::wstring();
    return lower_text(url.substr(0, path_start(url)));
}

bool same_site(const std::wstring& page_url, const std::wstring& frame_url)
{
    const std::wstring frame = url_site(frame_url);
    return frame.empty() || frame == url_site(page_url);
}

std::wstring percent_decoded(const std::wstring& text)
{
    if (text.find(L'%') == std::wstring::npos)
        return text;
    const std::string bytes = wide_to_utf8(text);
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size() && hex_digit_value(static_cast<unsigned char>(bytes[i + 1])) >= 0
            && hex_digit_value(static_cast<unsigned char>(bytes[i + 2])) >= 0) {
            out += static_cast<char>(hex_digit_value(static_cast<unsigned char>(bytes[i + 1])) * 16
                                    + hex_digit_value(static_cast<unsigned char>(bytes[i + 2])));
            i += 2;
        } else {
            out += bytes[i];
        }
    }
    const std::wstring decoded = utf8_to_wide(out);
    return decoded.empty() && !out.empty() ? text : decoded;
}

std::wstring file_url(const std::wstring& path)
{
    std::wstring url = L"file:///";
    if (path.compare(0, 2, L"\\\\") == 0)
        url = L"file:";
    for (wchar_t c : path)
        url += c == L'\\' ? L'/' : c;
    return url;
}

std::wstring file_path(const std::wstring& url)
{
    if (lower_text(url.substr(0, 5)) != L"file:")
        return std::wstring();
    std::wstring rest = percent_decoded(without_query(url).substr(5));
    if (rest.compare(0, 3, L"///") == 0)
        rest.erase(0, 3);            // file:///C:/dir
    else if (rest.compare(0, 2, L"//") == 0)
        rest = L"\\\\" + rest.substr(2);   // file://host/share
    for (auto& c : rest)
        if (c == L'/')
            c = L'\\';
    return rest;
}

} // namespace ie_standin
