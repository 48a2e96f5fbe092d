// Where the trace file lives: the configured file, or a name made of the host process, its id and
// session in the configured folder (or this library's own folder).
//
//   <folder>0.tav_iexplore.2345.HvFeedbackIe8.dll..1.trc3
#pragma once

#include <cstdint>
#include <string>

namespace tracecore {

constexpr wchar_t trace_file_extension[] = L".trc3";

// The full path from the "TracePath" and "FileName" values. A FileName (trimmed of blanks) is the
// whole path as it stands; otherwise the trimmed TracePath is the folder, created when
// `create_folders` says so, or this library's own folder when it is empty.
std::wstring make_trace_file_name(const std::wstring& trace_path, const std::wstring& file_name,
                                  bool create_folders);
// The same from the configuration key.
std::wstring read_trace_file_name(bool create_folders);
// The terminal-services session of this process (0 before Windows XP or when unknown), once.
uint32_t current_session_id();
// Blanks (spaces only) removed from both ends.
std::wstring trim_blanks(const std::wstring& text);

}  // namespace tracecore
