#include "trace/output_storage.h"

#include <windows.h>

#include "trace/storage_file.h"
#include "trace/storage_window.h"
#include "trace/tracer.h"

namespace tracecore {
namespace storage {
namespace {

storage_factory_t g_factory = nullptr;

}  // namespace

storage_factory_t set_storage_factory(storage_factory_t factory) {
    return reinterpret_cast<storage_factory_t>(
        InterlockedExchangePointer(reinterpret_cast<void* volatile*>(&g_factory), reinterpret_cast<void*>(factory)));
}

std::unique_ptr<outputstorageinterface_t> create_trace_storage(int32_t mode) {
    if (storage_factory_t factory = g_factory)
        return factory(mode);
    switch (mode) {
    case trace_mode_off:
        return std::make_unique<outputstoragenowhere_t>();
    case trace_mode_file_append:
    case trace_mode_file_new: {
        tracer_t* tracer = current_tracer();
        if (!tracer)
            return nullptr;
        return std::make_unique<outputstoragefile_t>(tracer->trace_file_name(), tracer->mode == trace_mode_file_new);
    }
    case trace_mode_console:
        return std::make_unique<outputstorageconsole_t>();
    case trace_mode_debugger:
        return std::make_unique<outputstorageide_t>();
    default:
        return nullptr;
    }
}

}  // namespace storage
}  // namespace tracecore
