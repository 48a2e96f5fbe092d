#include "matcher/frame/mutex.h"

mc_result MU_CreateMutex(HANDLE* mutex)
{
    *mutex = CreateMutexW(nullptr, FALSE, nullptr);
    return *mutex ? MC_OK : MC_E_INTERNAL;
}

mc_result MU_ClearMutex(HANDLE mutex) { return ReleaseMutex(mutex) ? MC_OK : MC_E_INTERNAL; }

mc_result MU_TerminateMutex(HANDLE mutex) { return CloseHandle(mutex) ? MC_OK : MC_E_INTERNAL; }

mc_result SYNC_WaitForMultipleObjects(DWORD count, const HANDLE* handles)
{
    const DWORD r = WaitForMultipleObjects(count, handles, FALSE, INFINITE);
    if (r <= WAIT_OBJECT_0 + 127 || r == WAIT_TIMEOUT)
        return MC_OK;
    if (r == WAIT_FAILED)
        return MC_E_INTERNAL;
    if (r >= WAIT_ABANDONED_0 && r <= WAIT_ABANDONED_0 + 127)
        return MC_W_INTERNAL;
    return MC_OK;
}

mc_result MU_WaitForMutex(HANDLE mutex) { return SYNC_WaitForMultipleObjects(1, &mutex); }
