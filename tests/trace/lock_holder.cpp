// A second process for the trace lock tests: takes the named lock and keeps it until told,
// for a time, or until it exits without releasing it (an abandoned lock).
//   trace_lock_holder <lock name> <ready event> <release event> hold|abandon|hold_ms <ms>
#include <windows.h>

#include <cwchar>
#include <cstdlib>

#include "trace/trace_lock.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 5)
        return 2;
    HANDLE lock = tracecore::open_trace_mutex(argv[1]);
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, argv[3]);
    if (!lock || !ready || !release)
        return 3;
    if (WaitForSingleObject(lock, 10000) != WAIT_OBJECT_0)
        return 4;
    SetEvent(ready);
    const std::wstring mode = argv[4];
    if (mode == L"abandon")
        ExitProcess(0);  // the lock is abandoned
    if (mode == L"hold_ms" && argc > 5)
        Sleep(static_cast<DWORD>(std::wcstoul(argv[5], nullptr, 10)));
    else
        WaitForSingleObject(release, 30000);
    ReleaseMutex(lock);
    CloseHandle(lock);
    return 0;
}
