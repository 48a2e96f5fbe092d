// The process-wide tracer and the seams through which the configuration and the tests steer it.
#pragma once

#include <cstdint>
#include <string>

#include <windows.h>

#include "support/scoped_lock.h"
#include "trace/callstack.h"
#include "trace/output_storage.h"
#include "trace/trace_lock.h"

namespace tracecore {

class tracer_t {
public:
    tracer_t();
    virtual ~tracer_t();
    tracer_t(const tracer_t&) = delete;
    tracer_t& operator=(const tracer_t&) = delete;

    virtual std::wstring trace_file_name() = 0;
    // Tests and clears an expired tracing switch.
    virtual bool trace_expired() = 0;
    // The mode that the configuration reads now.
    virtual int32_t trace_mode() = 0;

    callstack_t callstack;
    volatile LONG next_refresh_tick = 0;  // GetTickCount value after which the configuration is read again
    volatile LONG mode = trace_mode_off;
    trace_lock_t lock;
};

class realtracer_t final : public tracer_t {
public:
    realtracer_t();
    ~realtracer_t() override;  // deletes the current storage first

    std::wstring trace_file_name() override;
    bool trace_expired() override;
    int32_t trace_mode() override;
};

// The tracer; null once it was destroyed at unload.
tracer_t* current_tracer() noexcept;

// Hands one record to the current storage, preceded by its date and time records.
// Runs under the trace lock.
void trace_emit(const SYSTEMTIME& time, char type, const std::wstring& text, const std::string& function);
// The central writer for 'U', 'E' and '<'.
void trace_write(char type, const std::wstring& text);

// --- configuration seam ---
// The configuration lock (taken by the refresh, never inside the trace lock).
critical_section_t& trace_config_lock();
// Refresh of the configuration, run by trace_enter and the tracer's constructor.
void refresh_trace_config(tracer_t& tracer);
// The mode the configuration reports (what realtracer_t::trace_mode reads).
int32_t configured_trace_mode();
// Sets the configured mode and applies it as a refresh that found a new mode does:
// the tracer's mode changes and the storage is replaced.
void set_trace_mode(int32_t mode);
// Makes a storage for the current configured mode unless the current one was made for it.
void replace_trace_storage();

// The trace category mask of this component.
extern volatile uint32_t trace_category_mask;

// --- clock seam ---
using local_time_source_t = void(WINAPI*)(LPSYSTEMTIME);
// Returns the previous source; GetLocalTime by default.
local_time_source_t set_local_time_source(local_time_source_t source);
void read_local_time(SYSTEMTIME& time);

}  // namespace tracecore
