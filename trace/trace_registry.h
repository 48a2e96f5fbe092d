// The trace configuration key HKLM "SOFTWARE\Halvorn\Tracing" and the reading of its values.
#pragma once

#include <optional>
#include <string>

#include <windows.h>

#include "support/win_handles.h"

namespace tracecore {

constexpr wchar_t tracing_key_path[] = L"SOFTWARE\\Halvorn\\Tracing";

// The key opened with the given rights; empty when it is missing or refused.
win::unique_hkey open_tracing_key(REGSAM access);

// What a value lookup found.
struct dword_value_t {
    enum state_t { missing, dword, other_type, error } state = missing;
    DWORD value = 0;
};

// A value read with room for 4 bytes; a larger one is an error, whatever its type.
dword_value_t read_dword_value(HKEY key, const wchar_t* name);
// The value when it is a REG_DWORD, else the fallback (also for a null key).
DWORD read_dword_or(HKEY key, const wchar_t* name, DWORD fallback);
// A REG_SZ or REG_EXPAND_SZ value (not expanded) of at most 259 characters; a longer one, one of
// odd byte length, one without its terminating zero or of another type reads as empty.
std::wstring read_short_string_value(HKEY key, const wchar_t* name);

}  // namespace tracecore
