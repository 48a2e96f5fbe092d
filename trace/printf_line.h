// The text of a trace_printf line: a narrow printf format and its variable arguments, rendered by
// the wide formatter so that narrow string arguments are decoded as UTF-8.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace tracecore {

// The longest trace_printf line; a longer one is cut.
constexpr std::size_t printf_line_limit = 399;

// Every string and character conversion without an explicit size ("%s", "%S", "%c", "%C") reads
// a narrow argument; "%ls", "%ws" and "%lc" read wide ones. The format is UTF-8 as well.
std::wstring format_printf_line(const char* format, va_list arguments);

}  // namespace tracecore
