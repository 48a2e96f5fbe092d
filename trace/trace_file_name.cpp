#include "trace/trace_file_name.h"

#include <windows.h>

#include "support/folders.h"
#include "support/format_text.h"
#include "support/paths.h"
#include "trace/trace.h"
#include "trace/trace_registry.h"

namespace tracecore {

std::wstring trim_blanks(const std::wstring& text) {
    const std::size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

uint32_t current_session_id() {
    static const uint32_t session = []() -> uint32_t {
        if (!os_is_xp_or_later())
            return 0;
        const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");  // in every process: loads nothing
        using process_id_to_session_id_t = BOOL(WINAPI*)(DWORD, DWORD*);
        const auto function = kernel ? reinterpret_cast<process_id_to_session_id_t>(reinterpret_cast<void*>(
                                           GetProcAddress(kernel, "ProcessIdToSessionId")))
                                     : nullptr;
        DWORD id = 0;
        return function && function(GetCurrentProcessId(), &id) ? id : 0;
    }();
    return session;
}

std::wstring make_trace_file_name(const std::wstring& trace_path, const std::wstring& file_name,
                                  bool create_folders) {
    const std::wstring whole_path = trim_blanks(file_name);
    if (!whole_path.empty())
        return whole_path;

    std::wstring folder = trim_blanks(trace_path);
    if (!folder.empty()) {
        if (create_folders)
            create_directories(folder);  // a failure shows later as a file that does not open
    } else {
        split_dir_file(get_module_file_name(this_module()), &folder, nullptr);
    }
    folder = unify_separators(add_backslash(folder));

    std::wstring host;
    split_dir_file(get_module_file_name(nullptr), nullptr, &host);
    return wsformat(L"%s%s%s.%d.%s.%s.%d%hs", folder, L"0.tav_", strip_extension(host),
                    static_cast<int32_t>(GetCurrentProcessId()), L"HvFeedbackIe8.dll", L"",
                    static_cast<int32_t>(current_session_id()), ".trc3");
}

std::wstring read_trace_file_name(bool create_folders) {
    const win::unique_hkey key = open_tracing_key(KEY_READ);
    return make_trace_file_name(read_short_string_value(key.get(), L"TracePath"),
                                read_short_string_value(key.get(), L"FileName"), create_folders);
}

}  // namespace tracecore
