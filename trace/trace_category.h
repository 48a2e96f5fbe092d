// The trace category mask of this component: bits that guard optional groups of trace lines,
// kept in the configuration key as "tav_HvTavPluginIe8", and the table of categories that the
// trace exports list and switch.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tracecore {

constexpr char trace_component_name[] = "HvTavPluginIe8";
constexpr wchar_t trace_mask_value_name[] = L"tav_HvTavPluginIe8";

// The mask: the only content of the data section ".trohf", which outside tools may write.
extern volatile uint32_t trace_category_mask;
// The mask the category test last saw, and the one the "restore" action returns to.
extern volatile uint32_t trace_last_seen_mask;
extern volatile uint32_t trace_restore_mask;

struct trace_category_t {
    uint32_t bit;
    const char* description;
};
extern const trace_category_t trace_categories[];
extern const std::size_t trace_category_count;

// Reads the mask from the registry, once per process.
void load_trace_mask();
// The registry value as a REG_DWORD; 0 when the key or value is missing or of another type.
uint32_t read_trace_mask();
// Writes the mask (a mask of 0 as the absence of the value) and records it as seen, so that only
// outside writes of the mask move the restore value.
void store_trace_mask(uint32_t mask);
// The category test's synchronisation: a mask changed from outside since the last test becomes
// the restore value and is stored.
void sync_trace_mask();

// Tests: forget the loaded mask, so the next use reads the registry again.
void reset_trace_mask_state();
// Tests: the state after loading `mask` from the registry, without reading it; a test may then
// write the mask word as an outside tool would.
void set_trace_mask_loaded(uint32_t mask);

}  // namespace tracecore
