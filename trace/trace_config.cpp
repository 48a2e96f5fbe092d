// The tracer's view of the configuration. The registry-driven configuration replaces the
// configured mode below; until then the mode changes only through set_trace_mode.
#include "trace/tracer.h"

namespace tracecore {
namespace {

volatile LONG g_configured_trace_mode = trace_mode_off;

}  // namespace

critical_section_t& trace_config_lock() {
    static critical_section_t lock;
    return lock;
}

int32_t configured_trace_mode() { return g_configured_trace_mode; }

void refresh_trace_config(tracer_t& tracer) {
    // Nothing to read yet: the mode is set through set_trace_mode.
}

void set_trace_mode(int32_t mode) {
    InterlockedExchange(&g_configured_trace_mode, mode);
    tracer_t* tracer = current_tracer();
    if (!tracer || tracer->mode == mode)
        return;
    scoped_lock_t hold(trace_config_lock());
    InterlockedExchange(&tracer->mode, mode);
    replace_trace_storage();
}

std::wstring realtracer_t::trace_file_name() { return {}; }

bool realtracer_t::trace_expired() { return false; }

int32_t realtracer_t::trace_mode() { return configured_trace_mode(); }

}  // namespace tracecore
