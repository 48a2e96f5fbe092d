#include "trace/output_storage.h"

#include <windows.h>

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
    storage_factory_t factory = g_factory;
    return factory ? factory(mode) : nullptr;
}

}  // namespace storage
}  // namespace tracecore
