// The trace exports of the plug-in, called by an outside tool that loads the library: the list
// of trace categories with their state, switching them, and the version of this interface.
#pragma once

#include <cstdint>

extern "C" {

// The trace information text for the current mask; valid until the next call.
const char* __cdecl gettraceinfo();
// Applies a trace information text (null means empty): -1 when applied, or (line << 16) + 1 for
// the first malformed line of a section.
int32_t __cdecl settraceinfo(const char* text);
// 200.
int32_t __cdecl get_lastknownversion();

}
