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

    // The full path of the trace file (its folder is created when missing).
    virtual std::wstring trace_file_name() = 0;
    // Tests and clears an expired tracing switch.
    virtual bool trace_expired() = 0;
    // The mode that the configuration reads now.
    virtual int32_t trace_mode() = 0;

    callstack_t callstack;
    volatile LONG next_refresh_tick = 0;  // tick count after which the configuration is read again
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

// --- configuration (trace_config.cpp) ---
// The configuration lock (taken by the refresh, never inside the trace lock).
critical_section_t& trace_config_lock();
// The 30-second refresh, run by trace_enter and the tracer's constructor.
void refresh_trace_config(tracer_t& tracer);
void refresh_trace_config(tracer_t& tracer, DWORD now_ticks);
constexpr DWORD trace_refresh_interval_ms = 30000;
// Deletes the current storage and makes one for the mode the configuration reads now, unless
// the current one was made for that mode.
void replace_trace_storage();
// The mode of the current storage (0 when there is none).
int32_t current_storage_mode();

// --- test seams ---
// Pins the mode the configuration reports (in place of the registry) and applies it as a
// refresh that found a new mode does.
void set_trace_mode(int32_t mode);
// Back to the registry; the next refresh reads it.
void clear_trace_mode_override();
// Makes the next trace_enter read the configuration again.
void refresh_trace_config_now();

// The clock of the trace facility: the local time of records and the tick count of call frames
// and of the refresh. Null members (or a null source) mean GetLocalTime and GetTickCount.
struct clock_source_t {
    void(WINAPI* local_time)(LPSYSTEMTIME);
    DWORD(WINAPI* tick_count)();
};
void set_clock_source(const clock_source_t* source);
void read_local_time(SYSTEMTIME& time);
DWORD read_tick_count();

}  // namespace tracecore
