#include "trace/trace_category.h"

#include "trace/trace.h"
#include "trace/trace_registry.h"

namespace tracecore {

volatile uint32_t trace_category_mask __attribute__((section(".trohf"))) = 0;
volatile uint32_t trace_last_seen_mask = 0;
volatile uint32_t trace_restore_mask = 0;

namespace {

volatile bool g_mask_loaded = false;

}  // namespace

const trace_category_t trace_categories[] = {
    {0x1, "iewin: print alien messages"},
    {0x2, "iewin: print alien messages w/o WM_NCHITTEST, WM_SETCURSOR"},
    {0x4, "iewin: class"},
    {0x8, "as usual no: show balloon"},
    {0x10, "as usual no: trace cache internals call"},
    {0x20, "as usual no: windowchangepos"},
    {0x40, "as usual no: fb drawing, and show balloon pos, mouse"},
    {0x80, "core: label detection"},
    {0x100, "core: control creation"},
    {0x200, "core: senddata"},
    {0x400, "core: control matching"},
};
const std::size_t trace_category_count = sizeof trace_categories / sizeof trace_categories[0];

uint32_t read_trace_mask() {
    const win::unique_hkey key = open_tracing_key(KEY_READ);
    return read_dword_or(key.get(), trace_mask_value_name, 0);
}

void load_trace_mask() {
    if (g_mask_loaded)
        return;
    trace_restore_mask = 0;
    trace_category_mask = read_trace_mask();
    trace_restore_mask = trace_category_mask;
    g_mask_loaded = true;
}

void store_trace_mask(uint32_t mask) {
    trace_last_seen_mask = mask;
    const win::unique_hkey key = open_tracing_key(KEY_READ | KEY_WRITE);
    if (!key)
        return;  // missing, or no right to write it: the mask changes in this process only
    const DWORD data = mask;
    auto write = [&] {
        RegSetValueExW(key.get(), trace_mask_value_name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                       sizeof data);
    };
    switch (read_dword_value(key.get(), trace_mask_value_name).state) {
    case dword_value_t::dword:
        if (mask != 0)
            write();
        else
            RegDeleteValueW(key.get(), trace_mask_value_name);
        break;
    case dword_value_t::other_type:
        RegDeleteValueW(key.get(), trace_mask_value_name);
        if (mask != 0)
            write();
        break;
    case dword_value_t::missing:
        if (mask != 0)
            write();
        break;
    case dword_value_t::error:
        break;
    }
}

void sync_trace_mask() {
    load_trace_mask();
    const uint32_t mask = trace_category_mask;
    if (mask != trace_last_seen_mask) {
        trace_restore_mask = mask;
        store_trace_mask(mask);
    }
}

void set_trace_mask_loaded(uint32_t mask) {
    trace_category_mask = mask;
    trace_last_seen_mask = mask;
    trace_restore_mask = mask;
    g_mask_loaded = true;
}

void reset_trace_mask_state() {
    g_mask_loaded = false;
    trace_category_mask = 0;
    trace_last_seen_mask = 0;
    trace_restore_mask = 0;
}

}  // namespace tracecore

bool trace_category_on(uint32_t bits) noexcept {
    const DWORD last_error = GetLastError();
    try {
        tracecore::sync_trace_mask();
    } catch (...) {
    }
    SetLastError(last_error);
    return (tracecore::trace_category_mask & bits) == bits;
}
