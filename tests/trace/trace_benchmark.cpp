// Cost of the trace calls, off and on: trace_benchmark [iterations]. Not a test; run by hand.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "trace/trace.h"
#include "trace/tracer.h"

namespace {

class discarding_storage_t : public tracecore::storage::outputstorageinterface_t {
public:
    void write(char, const std::wstring&, const std::string&) override {}
};

std::unique_ptr<tracecore::storage::outputstorageinterface_t> make_discarding(int32_t mode) {
    return tracecore::trace_mode_is_on(mode) ? std::make_unique<discarding_storage_t>() : nullptr;
}

template <class Body>
void measure(const char* what, long iterations, Body body) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (long i = 0; i < iterations; ++i)
        body();
    QueryPerformanceCounter(&end);
    const double ns = 1e9 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    std::printf("%-40s %8.1f ns per call\n", what, ns / static_cast<double>(iterations));
}

}  // namespace

int main(int argc, char** argv) {
    const long iterations = argc > 1 ? std::atol(argv[1]) : 1000000;
    measure("off: trace_text", iterations, [] { trace_text("line"); });
    measure("off: trace_printf", iterations, [] { trace_printf("%s %d", "x", 1); });
    measure("off: check_hr (success)", iterations, [] { check_hr(S_OK, __FILE__, __LINE__, "x"); });
    measure("off: silent traced scope", iterations, [] { TRACE_FUNCTION("Bench::silent"); });

    tracecore::storage::set_storage_factory(&make_discarding);
    tracecore::set_trace_mode(tracecore::trace_mode_file_new);
    measure("on: silent traced scope", iterations / 10, [] { TRACE_FUNCTION("Bench::silent"); });
    measure("on: trace_text", iterations / 10, [] { trace_text("line"); });
    measure("on: traced scope with one line", iterations / 10, [] {
        TRACE_FUNCTION("Bench::traced");
        trace_text("line");
    });
    measure("on: trace_printf", iterations / 10, [] { trace_printf("%s %d", "x", 1); });
    tracecore::current_tracer()->lock.reopen(L"no\\such\\lock");
    measure("on, no lock: trace_text", iterations / 10, [] { trace_text("line"); });
    measure("on, no lock: traced scope with one line", iterations / 10, [] {
        TRACE_FUNCTION("Bench::traced");
        trace_text("line");
    });
    tracecore::set_trace_mode(tracecore::trace_mode_off);
    return 0;
}
