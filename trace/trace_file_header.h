// The plain-text header at the start of a trace file: signature, build, system, machine, format
// and file version, the installed products, the installation kind and the time it was opened.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace tracecore {

constexpr char trace_format_version[] = "3.0.2";

// The header lines in ANSI text, without line ends, ending with ".".
std::vector<std::string> trace_file_header_lines(const SYSTEMTIME& now);

// Its pieces.
std::string os_line(const OSVERSIONINFOA& version);
// "FileVersion: a.b.c.d" from the module's version resource, or "FileVersion: UNKNOWN".
std::string file_version_line(HMODULE module);
// One line per subkey of HKLM "SOFTWARE\Halvorn\Products", or "No Halvorn products found".
std::vector<std::string> product_lines();
// "installation: LOCAL" or "installation: NETWORK".
std::string installation_line();

}  // namespace tracecore
