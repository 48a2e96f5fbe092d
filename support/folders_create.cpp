#include "support/folders.h"

#include "support/win_handles.h"
#include "trace/trace.h"

namespace {

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring with_backslashes(std::wstring path)
{
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

bool is_unc(const std::wstring& path) { return path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]); }

// Where the walk of create_directories starts: after "\\server\share\" of a UNC path (neither
// the server nor the share can be created), else at the beginning.
std::size_t walk_start(const std::wstring& path)
{
    if (!is_unc(path))
        return 0;
    std::size_t i = 2;
    for (int component = 0; component < 2; ++component) {
        while (i < path.size() && !is_separator(path[i]))
            ++i;
        if (i >= path.size())
            return path.size();
        ++i;
    }
    return i;
}

// One level: created now, or found to be a folder already (another process may have made it
// a moment ago).
bool create_level(const std::wstring& path)
{
    if (make_directory(path))
        return true;
    return GetLastError() == ERROR_ALREADY_EXISTS && directory_exists(path);
}

}  // namespace

bool has_long_path_prefix(const std::wstring& path)
{
    return path.size() > 3 && path[0] == L'\\' && path[1] == L'\\' && path[2] == L'?' && path[3] == L'\\';
}

std::wstring add_long_path_prefix(const std::wstring& path)
{
    if (has_long_path_prefix(path))
        return path;
    if (is_unc(path))
        return L"\\\\?\\UNC\\" + with_backslashes(path.substr(2));
    return L"\\\\?\\" + with_backslashes(path);
}

std::wstring strip_long_path_prefix(const std::wstring& path)
{
    if (!has_long_path_prefix(path))
        return path;
    if (path.size() >= 8 && (path[4] | 0x20) == L'u' && (path[5] | 0x20) == L'n' && (path[6] | 0x20) == L'c' &&
        path[7] == L'\\')
        return L"\\\\" + path.substr(8);
    return path.substr(4);
}

std::wstring to_long_path(const std::wstring& path)
{
    static const bool nt_family = get_os_version().dwPlatformId == VER_PLATFORM_WIN32_NT;
    // The threshold is 248, the limit of CreateDirectoryW, not MAX_PATH. Only a full path
    // has a long form.
    if (nt_family && path.size() > 248 && !has_long_path_prefix(path) && is_absolute_path(path))
        return add_long_path_prefix(path);
    return path;
}

bool directory_exists(const std::wstring& path)
{
    std::wstring pattern = path;
    if (pattern.empty() || !is_separator(pattern.back()))
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data;
    const win::unique_hfind found(FindFirstFileW(to_long_path(pattern).c_str(), &data));
    return static_cast<bool>(found);
}

bool make_directory(const std::wstring& path) { return CreateDirectoryW(to_long_path(path).c_str(), nullptr) != 0; }

bool create_directories(const std::wstring& input)
{
    const std::wstring path = strip_long_path_prefix(input);
    if (path.empty())
        return false;
    for (std::size_t i = walk_start(path); i < path.size(); ++i) {
        if (!is_separator(path[i]))
            continue;
        const std::wstring level = path.substr(0, i);
        if (level.empty() || is_separator(level.back()))
            continue;  // the root of the current drive, or a doubled separator
        if (!directory_exists(level) && !create_level(level))
            return false;
    }
    return directory_exists(path) || create_level(path);
}
