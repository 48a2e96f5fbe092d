// Cost of the trace calls: trace_benchmark [iterations]. Not a test; run by hand under Wine.
//   off      tracing off: a trace call, a traced scope that writes nothing
//   file     records into a real trace file, without the cross-process lock (our own work) and
//            with it (what the platform's named mutex adds is reported apart)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "trace/storage_file.h"
#include "trace/trace.h"
#include "trace/tracer.h"

namespace {

std::wstring g_file_path;

std::unique_ptr<tracecore::storage::outputstorageinterface_t> make_file_storage(int32_t mode) {
    if (!tracecore::trace_mode_is_on(mode))
        return nullptr;
    return std::make_unique<tracecore::storage::outputstoragefile_t>(g_file_path, true);
}

// Best of five runs, in nanoseconds per call.
template <class Body>
double measure(const char* what, long iterations, Body body) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        for (long i = 0; i < iterations; ++i)
            body();
        QueryPerformanceCounter(&end);
        const double ns = 1e9 * static_cast<double>(end.QuadPart - start.QuadPart) /
                          static_cast<double>(frequency.QuadPart) / static_cast<double>(iterations);
        if (ns < best)
            best = ns;
    }
    std::printf("%-48s %10.1f ns\n", what, best);
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    long iterations = 1000000;
    if (argc > 1) {
        char* end = nullptr;
        iterations = std::strtol(argv[1], &end, 10);
        if (argc > 2 || end == argv[1] || *end != '\0' || iterations < 1) {
            std::fprintf(stderr, "usage: trace_benchmark [iterations, 1 or more]\n");
            return 2;
        }
    }
    const long records = iterations / 50 > 1000 ? iterations / 50 : 1000;

    measure("off: trace_text", iterations, [] { trace_text("line"); });
    measure("off: trace_printf", iterations, [] { trace_printf("%s %d", "x", 1); });
    measure("off: check_hr (success)", iterations, [] { check_hr(S_OK, __FILE__, __LINE__, "x"); });
    measure("off: trace_category_on", iterations, [] { (void)trace_category_on(0x100); });
    measure("off: traced scope, nothing written", iterations, [] { TRACE_FUNCTION("Bench::silent"); });

    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    g_file_path = std::wstring(folder) + L"hv_trace_benchmark.trc3";
    tracecore::storage::set_storage_factory(&make_file_storage);
    tracecore::set_trace_mode(tracecore::trace_mode_file_new);

    measure("file: traced scope, nothing written", iterations, [] { TRACE_FUNCTION("Bench::silent"); });
    const std::wstring saved_lock = tracecore::trace_lock_name();
    tracecore::current_tracer()->lock.reopen(L"no\\such\\lock");  // records without the named mutex
    const double own_text = measure("file, own work: trace_text", records, [] { trace_text("a line of some length"); });
    measure("file, own work: trace_printf", records, [] { trace_printf("%s = %d", "value", 42); });
    measure("file, own work: scope with one line", records, [] {
        TRACE_FUNCTION("Bench::traced");
        trace_text("line");
    });
    // What the platform's append write of one record costs by itself.
    const std::wstring write_path = g_file_path + L".write";
    HANDLE file = CreateFileW(write_path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    const char bytes[42] = {};
    const double write_alone = measure("  the platform's append write of such a group", records, [&] {
        DWORD written = 0;
        WriteFile(file, bytes, sizeof bytes, &written, nullptr);
    });
    CloseHandle(file);
    DeleteFileW(write_path.c_str());
    std::printf("%-48s %10.1f ns\n", "  trace_text without the write", own_text - write_alone);
    tracecore::current_tracer()->lock.reopen(saved_lock);
    const double locked_text = measure("file, with the trace lock: trace_text", records / 4,
                                       [] { trace_text("a line of some length"); });
    tracecore::trace_lock_t& lock = tracecore::current_tracer()->lock;
    const double lock_alone = measure("the trace lock alone: wait and release", records / 4, [&] {
        if (lock.acquire() == tracecore::trace_lock_t::wait_result::owned)
            lock.release();
    });
    std::printf("%-48s %10.1f ns\n", "  the lock's share of a locked record", locked_text - own_text);
    (void)lock_alone;

    tracecore::set_trace_mode(tracecore::trace_mode_off);
    tracecore::storage::set_storage_factory(nullptr);
    DeleteFileW(g_file_path.c_str());
    return 0;
}
