// The trace configuration under HKLM "SOFTWARE\Halvorn\Tracing": the switch with its expiry, the
// output choice and the filter by component.
#pragma once

#include <cstdint>
#include <string>

#include <windows.h>

namespace tracecore {

// 1 off, 2 file appended, 3 file new each time, 4 console, 5 debugger output.
int32_t read_trace_mode();
// Whether "TavTrace" switches tracing on: 1 for good, or an expiry time (seconds since 1970, UTC)
// on a later local day than today. A null key reads as a missing value.
bool tavtrace_active(HKEY tracing_key);
// Whole days from today's local midnight to the local midnight of t's day; 0 when not later.
int32_t days_until(uint32_t seconds_since_1970);
// The component filter: off when "ComponentsNOT" lists the component and "Components" does not.
bool trace_component_enabled(HKEY tracing_key, const std::wstring& component);
bool trace_component_enabled();
// This library's file name without folder and extension.
std::wstring own_component_name();
// IsDebuggerPresent, read once per process; false when the function is missing.
bool debugger_present();

}  // namespace tracecore
