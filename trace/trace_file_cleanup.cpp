#include "trace/trace_file_cleanup.h"

#include <windows.h>

#include "support/folders.h"
#include "support/paths.h"
#include "support/text.h"
#include "support/win_handles.h"
#include "trace/trace.h"
#include "trace/trace_file_name.h"
#include "trace/trace_registry.h"

namespace tracecore {
namespace {

constexpr wchar_t guard_name[] = L"{E8F3042A-6B19-4D7C-A5E2-0C9B71D4F386}";

volatile LONG g_guard_obtained = 0;

bool ends_with_trace_extension(const std::wstring& name) {
    const std::wstring extension = trace_file_extension;
    return name.size() > extension.size() &&
           lower_wide(name.substr(name.size() - extension.size())) == extension;
}

bool is_plain_file(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Windows 9x keeps boot-time deletions in WININIT.INI.
void schedule_in_wininit(const std::vector<std::wstring>& paths) {
    std::wstring lines;
    for (const std::wstring& path : paths) {
        wchar_t short_path[260];
        const DWORD length = GetShortPathNameW(path.c_str(), short_path, 260);
        if (length > 0 && length < 260)
            lines += L"NUL=" + std::wstring(short_path, length) + L"\r\n";
    }
    if (lines.empty())
        return;
    char windows_folder[MAX_PATH];
    const UINT folder_length = GetWindowsDirectoryA(windows_folder, MAX_PATH);
    if (folder_length == 0 || folder_length >= MAX_PATH)
        return;
    const std::string ini_path = std::string(windows_folder, folder_length) + "\\WININIT.INI";
    win::unique_hfile file(CreateFileA(ini_path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return;
    const DWORD size = GetFileSize(file.get(), nullptr);
    if (size == INVALID_FILE_SIZE || size > 16 * 1024 * 1024)
        return;
    std::string content(size, '\0');
    DWORD read = 0;
    if (size && (!ReadFile(file.get(), &content[0], size, &read, nullptr) || read != size))
        return;
    const int ansi_length = WideCharToMultiByte(CP_ACP, 0, lines.data(), static_cast<int>(lines.size()), nullptr,
                                                0, nullptr, nullptr);
    if (ansi_length <= 0)
        return;
    std::string ansi_lines(static_cast<std::size_t>(ansi_length), '\0');
    WideCharToMultiByte(CP_ACP, 0, lines.data(), static_cast<int>(lines.size()), &ansi_lines[0], ansi_length,
                        nullptr, nullptr);
    const std::string updated = insert_wininit_lines(content, ansi_lines);
    DWORD written = 0;
    if (SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN) == 0 &&
        WriteFile(file.get(), updated.data(), static_cast<DWORD>(updated.size()), &written, nullptr))
        SetEndOfFile(file.get());
}

void schedule_for_deletion(const std::vector<std::wstring>& paths) {
    if (os_is_nt4_or_later()) {
        for (const std::wstring& path : paths)
            MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    } else {
        schedule_in_wininit(paths);
    }
}

}  // namespace

std::vector<std::wstring> trace_files_to_delete(const std::wstring& trace_path, const std::wstring& file_name) {
    std::vector<std::wstring> paths;
    const std::wstring configured = trim_blanks(file_name);
    if (!configured.empty()) {
        if (is_absolute_path(configured) && is_plain_file(configured))
            paths.push_back(configured);
        return paths;
    }
    std::wstring folder;
    split_dir_file(make_trace_file_name(trace_path, file_name, false), &folder, nullptr);
    if (!is_absolute_path(folder))
        return paths;
    WIN32_FIND_DATAW found;
    win::unique_hfind search(FindFirstFileW((folder + L"*" + trace_file_extension).c_str(), &found));
    if (!search)
        return paths;
    do {
        // The pattern also matches short names: the long name must have the extension itself.
        const std::wstring name = found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && ends_with_trace_extension(name))
            paths.push_back(folder + name);
    } while (FindNextFileW(search.get(), &found));
    return paths;
}

std::string insert_wininit_lines(const std::string& content, const std::string& lines) {
    for (const char* section : {"[rename]", "[Rename]", "[RENAME]"}) {
        const std::size_t at = content.find(section);
        if (at == std::string::npos)
            continue;
        const std::size_t line_end = content.find('\n', at);
        const std::size_t insert_at = line_end == std::string::npos ? content.size() : line_end + 1;
        return content.substr(0, insert_at) + lines + content.substr(insert_at);
    }
    return content + "[rename]\r\n" + lines;
}

void delete_trace_files_at_reboot(bool expired) {
    if (g_guard_obtained)
        return;
    win::unique_handle guard(CreateMutexW(nullptr, FALSE, guard_name));
    if (!guard)
        return;
    const DWORD waited = WaitForSingleObject(guard.get(), 0);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED)
        return;  // another process is at work; a later refresh tries again
    InterlockedExchange(&g_guard_obtained, 1);
    if (expired) {
        const win::unique_hkey key = open_tracing_key(KEY_READ);
        schedule_for_deletion(trace_files_to_delete(read_short_string_value(key.get(), L"TracePath"),
                                                    read_short_string_value(key.get(), L"FileName")));
    }
    ReleaseMutex(guard.get());
}

}  // namespace tracecore
