// The trace lock: a named mutex shared by every process that traces, so that records of
// several processes reach one trace file in whole groups.
#pragma once

#include <string>

#include <windows.h>

#include "support/win_handles.h"

namespace tracecore {

// How long a record waits for another process to release the lock before it is dropped.
constexpr DWORD trace_lock_wait_ms = 2000;
// After such a time-out, records of the next seconds only try the lock without waiting, so a
// process that keeps the lock cannot make every trace line of every tab cost the full wait.
constexpr DWORD trace_lock_backoff_ms = 5000;

// "Global\__HV_TRACE_MUTEX__" from Windows 2000 on, "__HV_TRACE_MUTEX__" before.
std::wstring trace_lock_name();

// Creates the mutex (or opens the existing one) with full rights for SYSTEM and Administrators
// and wait-and-release rights for Users and Authenticated Users. Null when neither works.
HANDLE open_trace_mutex(const std::wstring& name);

class trace_lock_t {
public:
    enum class wait_result { owned, no_lock, timed_out };

    trace_lock_t() = default;
    explicit trace_lock_t(const std::wstring& name, DWORD wait_ms = trace_lock_wait_ms,
                          DWORD backoff_ms = trace_lock_backoff_ms)
        : mutex_(open_trace_mutex(name)), wait_ms_(wait_ms), backoff_ms_(backoff_ms) {}

    // A bounded wait, or only a try while backing off after a time-out; an abandoned mutex
    // counts as owned.
    wait_result acquire();
    void release();  // only after acquire() gave `owned`
    void reopen(const std::wstring& name);
    HANDLE handle() const { return mutex_.get(); }

private:
    win::unique_handle mutex_;
    DWORD wait_ms_ = trace_lock_wait_ms;
    DWORD backoff_ms_ = trace_lock_backoff_ms;
    volatile LONG backing_off_ = 0;
    volatile LONG backoff_end_ = 0;  // tick count at which waiting resumes
};

}  // namespace tracecore
