// Old trace files are scheduled for deletion at the next system start once the tracing switch
// expired. Only trace files are touched: the one configured file, or the files with the trace
// extension in an absolute trace folder, never folders or other files.
#pragma once

#include <string>
#include <vector>

namespace tracecore {

// Once per process, and only by the process that gets the cross-process guard first: when
// `expired`, schedules the trace files for deletion. The guard is taken also when not expired.
void delete_trace_files_at_reboot(bool expired);

// The files that would be deleted for these configuration values.
std::vector<std::wstring> trace_files_to_delete(const std::wstring& trace_path, const std::wstring& file_name);

// Windows 9x: the WININIT.INI text with "NUL=<short path>" lines inserted right after its
// "[rename]" line (any of three spellings), or appended under a new "[rename]" line.
std::string insert_wininit_lines(const std::string& content, const std::string& lines);

}  // namespace tracecore
