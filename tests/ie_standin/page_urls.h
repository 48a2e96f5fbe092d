#pragma once
// URL arithmetic of the page model: frame addresses resolved against their page, the site a URL
// belongs to, and file URLs. Enough for saved pages and test pages; not a general URL parser.
#include <string>

namespace ie_standin {

// ref resolved against base: absolute references as they are, "//host/..." with base's scheme,
// "/path" on base's site, "?query" and "#fragment" on base's path, anything else beside base's
// last path segment; "." and ".." segments removed.
std::wstring resolve_url(const std::wstring& base, const std::wstring& ref);
// "scheme://host[:port]" in lower case; "file:" for every file URL; empty for URLs without a
// site of their own (about:, javascript:, data:).
std::wstring url_site(const std::wstring& url);
// Whether a frame at frame_url belongs to the site of the page at page_url (a frame without a
// site of its own, such as about:blank, belongs to its page's).
bool same_site(const std::wstring& page_url, const std::wstring& frame_url);
// The URL without its "#fragment", and without "?query#fragment".
std::wstring without_fragment(const std::wstring& url);
std::wstring without_query(const std::wstring& url);
// "%41" as "A" (UTF-8 sequences decoded); a broken escape stays as it is.
std::wstring percent_decoded(const std::wstring& text);
// "C:\dir\page.html" as "file:///C:/dir/page.html", and back (null text for another scheme).
std::wstring file_url(const std::wstring& path);
std::wstring file_path(const std::wstring& url);

} // namespace ie_standin
