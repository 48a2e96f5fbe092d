#include "module/process_attach.h"

#include "trace/trace.h"

#include <windows.h>

void trace_process_attached() noexcept
{
    trace_printf("'`I09`'Attached to PID: %d", static_cast<int>(GetCurrentProcessId()));
}
