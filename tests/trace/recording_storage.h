// A storage that keeps every record it is handed, and a clock the tests set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "trace/output_storage.h"
#include "trace/tracer.h"

namespace tracetest {

struct record_t {
    char type;
    std::wstring text;
    std::string function;
    DWORD thread;
};

// Everything recording storages were handed since the last clear.
std::vector<record_t> recorded();
void clear_recorded();
// The records as "<type> <text> @<function>" ("<type> @<function>" for an empty text).
std::vector<std::string> recorded_lines();
// How many records of that type hold the fragment; whether there is one.
int traced_count(char type, const std::wstring& fragment);
bool traced(char type, const std::wstring& fragment);

// A factory for the tracer: recording storages for modes that trace, none otherwise.
std::unique_ptr<tracecore::storage::outputstorageinterface_t> make_recording_storage(int32_t mode);
// How often make_recording_storage was called.
int factory_calls();

// The tracer's local time and tick count come from here while the test clock is installed
// (tracecore::set_clock_source(&test_clock)); the tick count follows the time set.
void set_clock(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD milliseconds);
extern const tracecore::clock_source_t test_clock;

}  // namespace tracetest
