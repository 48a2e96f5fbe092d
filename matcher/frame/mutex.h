// Unnamed mutexes of the library and the wait behind them (no time-out, no message dispatch).
#pragma once

#include <windows.h>

#include "matcher/frame/result_codes.h"

mc_result MU_CreateMutex(HANDLE* mutex);     // not owned
mc_result MU_ClearMutex(HANDLE mutex);       // release
mc_result MU_TerminateMutex(HANDLE mutex);   // close
// 0 when signalled (or timed out), the warning 0x4007054F when abandoned, 0x8007054F when the
// wait failed.
mc_result MU_WaitForMutex(HANDLE mutex);
mc_result SYNC_WaitForMultipleObjects(DWORD count, const HANDLE* handles);

// Holds a mutex for a scope: waits in the constructor, releases in the destructor when the
// wait succeeded. result() is the wait's result.
class MU_MutexHold {
public:
    explicit MU_MutexHold(HANDLE mutex) : mutex_(mutex), result_(MU_WaitForMutex(mutex)) {}
    ~MU_MutexHold()
    {
        if (result_ >= 0)
            MU_ClearMutex(mutex_);
    }
    MU_MutexHold(const MU_MutexHold&) = delete;
    MU_MutexHold& operator=(const MU_MutexHold&) = delete;
    mc_result result() const { return result_; }

private:
    HANDLE mutex_;
    mc_result result_;
};
