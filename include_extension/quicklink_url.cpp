#include "include_extension/quicklink_url.h"

#include "support/text.h"

namespace {

const wchar_t page_name[] = L"qlinkload.htm";

bool is_separator(wchar_t c) { return c == L'/' || c == L'\\'; }

// The separators at the start of text.
std::wstring::size_type leading_separators(const std::wstring& text)
{
    std::wstring::size_type count = 0;
    while (count < text.size() && is_separator(text[count]))
        ++count;
    return count;
}

// "C:" or "C|": a path on a drive of this machine.
bool begins_with_drive(const std::wstring& text, std::wstring::size_type at)
{
    if (text.size() < at + 2)
        return false;
    const wchar_t letter = text[at] | 0x20;
    return letter >= L'a' && letter <= L'z' && (text[at + 1] == L':' || text[at + 1] == L'|');
}

// A file of this machine: a drive path after the separators, or after "//localhost/". A host
// or a share ("file://host/share", "file:\\\\host\\share") names another machine, whose
// content any web page can plant there.
bool is_local_file_path(const std::wstring& path)
{
    std::wstring::size_type start = leading_separators(path);
    static const std::wstring localhost = L"localhost";
    if (start == 2 && path.size() > start + localhost.size() && is_separator(path[start + localhost.size()]) &&
        lower_wide(path.substr(start, localhost.size())) == localhost)
        start += localhost.size() + 1;
    return begins_with_drive(path, start);
}

// A module named after "res://" by a path of this machine or by its name; not a share
// ("res://\\\\host\\share\\x.dll/...").
bool is_local_module_path(const std::wstring& path) { return leading_separators(path) <= 2; }

bool has_local_scheme(const std::wstring& url)
{
    const std::wstring::size_type colon = url.find(L':');
    if (colon == std::wstring::npos)
        return false;
    const std::wstring scheme = lower_wide(url.substr(0, colon));
    const std::wstring rest = url.substr(colon + 1);
    return (scheme == L"file" && is_local_file_path(rest)) || (scheme == L"res" && is_local_module_path(rest));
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
