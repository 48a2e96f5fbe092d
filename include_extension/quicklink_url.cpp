#include "include_extension/quicklink_url.h"

#include "support/text.h"

namespace {

const wchar_t page_name[] = L"qlinkload.htm";

bool has_local_scheme(const std::wstring& url)
{
    const std::wstring::size_type colon = url.find(L':');
    if (colon == std::wstring::npos)
        return false;
    const std::wstring scheme = lower_wide(url.substr(0, colon));
    return scheme == L"file" || scheme == L"res";
}

} // namespace

bool is_quicklink_url(const std::wstring& url)
{
    const std::wstring::size_type hash = url.find(L'#');
    if (hash == std::wstring::npos || !has_local_scheme(url))
        return false;
    const std::wstring before = url.substr(0, hash);
    if (before.find(L'?') != std::wstring::npos)
        return false;
    // res: URLs name the page after the library's path, which may use either separator.
    const std::wstring::size_type slash = before.find_last_of(L"/\\");
    return slash != std::wstring::npos && before.compare(slash + 1, std::wstring::npos, page_name) == 0;
}
