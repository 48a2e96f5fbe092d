// Per-device override entries (MA_DsoEntry) of a context: groups by device code, each with its
// entries in the order added, and a separate group for entries that apply to every code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "matcher/frame/result_codes.h"

struct MC_ScalarBlock;
struct MC_MapBlock;

enum class MA_DsoBlock : uint8_t { scalars, maps };

// Entries lie one after the other in the area, each followed by its bytes.
struct MA_DsoEntry {
    uint16_t device_code; // 0..254, or MA_DSO_ALL_CODES
    MA_DsoBlock block;
    uint8_t reserved;
    uint16_t offset;      // from the start of the scalar or map block
    uint16_t count;
};
static_assert(sizeof(MA_DsoEntry) == 8, "entry header is 8 bytes");

constexpr size_t MA_DSO_AREA_BYTES = 4096;
constexpr int MA_DSO_ALL_CODES = 256;  // pseudo code of the group for every device code

struct MA_DsoArea {
    uint8_t bytes[MA_DSO_AREA_BYTES];
    uint16_t used;            // bytes in use, from the front
    int32_t last_code;        // code of the most recent per-device group, -1 none
    uint32_t seen[8];         // device codes that have a group
};

void MA_clearDsoEntries(MA_DsoArea& area);
// Adds an entry; 0x8007054F when the code is not the most recent group's and already has one,
// 0x8007000E when the area is exhausted. device_code MA_DSO_ALL_CODES adds to the every-code list.
mc_result MA_addDsoEntry(MA_DsoArea& area, int device_code, MA_DsoBlock block, size_t offset,
                         const void* bytes, size_t count);
// Applies the group of a code, then the every-code entries.
void MA_applyDsoEntries(const MA_DsoArea& area, uint8_t device_code, MC_ScalarBlock& scalars,
                        MC_MapBlock& maps);
// The built-in entries of this library's edition.
mc_result MA_initDsoEntries(MA_DsoArea& area);
