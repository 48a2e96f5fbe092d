// The trace information text that outside tools read and write through the trace exports:
//
//
//     ####################
//     #..HvTavPluginIe8..#
//     #
//   0 #[00]# iewin: print alien messages
//   1 #[01]# iewin: print alien messages w/o WM_NCHITTEST, WM_SETCURSOR
//   ...
//
// A tool changes the leading digits and hands the text back; a section "#..all..#" offers the
// actions "do not trace" (index 00), "trace all" (01) and "restore" (02).
#pragma once

#include <cstdint>
#include <string>

namespace tracecore {

// The text for the current mask.
std::string current_trace_category_list();
std::string trace_category_list(uint32_t mask);
std::string traceinfo_header();

// Applies a text: -1 when it was applied (also when it held nothing to apply), or
// (line << 16) + 1 for the first malformed line of a section.
int32_t apply_traceinfo(const std::string& text);
// The text of a section from its marker "#..<name>..#" up to the next marker with a name.
std::string traceinfo_section_text(const std::string& text, const std::string& name);
// The lines of a section into `bits`; -1, or (line << 16) + 1 for a malformed line.
int32_t parse_traceinfo_lines(const std::string& section, uint32_t& bits);
// One "<flag> #[<hex index>]# <description>" line; false when malformed.
bool parse_traceinfo_line(const std::string& line, uint32_t& bit, bool& set);

}  // namespace tracecore
