// The trace lock: a named mutex shared by every process that traces, so that records of
// several processes reach one trace file in whole groups.
#pragma once

#include <string>

#include <windows.h>

#include "support/win_handles.h"

namespace tracecore {

// How long a record waits for another process to release the lock before it is dropped.
constexpr DWORD trace_lock_wait_ms = 2000;

// "Global\__HV_TRACE_MUTEX__" from Windows 2000 on, "__HV_TRACE_MUTEX__" before.
std::wstring trace_lock_name();

// Creates the mutex (or opens the existing one) with full rights for SYSTEM and Administrators
// and wait-and-release rights for Users and Authenticated Users. Null when neither works.
HANDLE open_trace_mutex(const std::wstring& name);

class trace_lock_t {
public:
    enum class wait_result { owned, no_lock, timed_out };

    trace_lock_t() = default;
    explicit trace_lock_t(const std::wstring& name) : mutex_(open_trace_mutex(name)) {}

    // A bounded wait; an abandoned mutex counts as owned.
    wait_result acquire();
    void release();  // only after acquire() gave `owned`
    void reopen(const std::wstring& name);
    HANDLE handle() const { return mutex_.get(); }

private:
    win::unique_handle mutex_;
};

}  // namespace tracecore
