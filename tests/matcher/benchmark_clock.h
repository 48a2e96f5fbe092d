// The clock of the benchmark programs: seconds from the performance counter.
#pragma once

#include <windows.h>

inline double benchmark_seconds()
{
    LARGE_INTEGER frequency, count;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}
