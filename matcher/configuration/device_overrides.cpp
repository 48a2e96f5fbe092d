#include "matcher/configuration/device_overrides.h"

#include <cstring>

#include "matcher/configuration/settings.h"

namespace {

bool has_group(const MA_DsoArea& a, int code) { return (a.seen[code >> 5] >> (code & 31)) & 1u; }

// Applies the entries of one code, in the order added.
void apply_code(const MA_DsoArea& area, int code, MC_ScalarBlock& scalars, MC_MapBlock& maps)
{
    MA_DsoEntry entry;
    for (size_t pos = 0; pos < area.used; pos += sizeof entry + entry.count) {
        std::memcpy(&entry, area.bytes + pos, sizeof entry);
        if (entry.device_code != code)
            continue;
        uint8_t* target = entry.block == MA_DsoBlock::scalars ? reinterpret_cast<uint8_t*>(&scalars)
                                                              : reinterpret_cast<uint8_t*>(&maps);
        std::memcpy(target + entry.offset, area.bytes + pos + sizeof entry, entry.count);
    }
}

}  // namespace

void MA_clearDsoEntries(MA_DsoArea& area)
{
    std::memset(&area, 0, sizeof area);
    area.last_code = -1;
}

mc_result MA_addDsoEntry(MA_DsoArea& area, int device_code, MA_DsoBlock block, size_t offset,
                         const void* bytes, size_t count)
{
    const size_t limit = block == MA_DsoBlock::scalars ? sizeof(MC_ScalarBlock) : sizeof(MC_MapBlock);
    if (device_code < 0 || device_code > MA_DSO_ALL_CODES || offset > limit || count > limit - offset)
        return MC_E_INTERNAL;
    const size_t need = sizeof(MA_DsoEntry) + count;
    if (area.used + need > MA_DSO_AREA_BYTES)
        return MC_E_OUTOFMEMORY;
    if (device_code != MA_DSO_ALL_CODES) {
        if (device_code != area.last_code && has_group(area, device_code))
            return MC_E_INTERNAL;  // the entries of one code stay together
        area.seen[device_code >> 5] |= 1u << (device_code & 31);
        area.last_code = device_code;
    }
    const MA_DsoEntry entry{static_cast<uint16_t>(device_code), block, 0, static_cast<uint16_t>(offset),
                            static_cast<uint16_t>(count)};
    std::memcpy(area.bytes + area.used, &entry, sizeof entry);
    std::memcpy(area.bytes + area.used + sizeof entry, bytes, count);
    area.used = static_cast<uint16_t>(area.used + need);
    return MC_OK;
}

void MA_applyDsoEntries(const MA_DsoArea& area, uint8_t device_code, MC_ScalarBlock& scalars,
                        MC_MapBlock& maps)
{
    apply_code(area, device_code, scalars, maps);
    apply_code(area, MA_DSO_ALL_CODES, scalars, maps);
}
