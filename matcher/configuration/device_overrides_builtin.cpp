// The built-in per-device overrides of this library's edition. The replacement maps keep the
// default probabilities and move the scores by a per-sensor offset: sensors with wider
// tolerances (device 1) or denser extractors score impostors higher.
#include <cstddef>
#include <cstring>

#include "matcher/configuration/device_overrides.h"
#include "matcher/configuration/settings.h"

namespace {

struct map_shift {
    size_t offset;  // in MC_MapBlock
    float score_shift;
};

struct device_maps {
    int code;
    map_shift maps[3];
    int count;
};

constexpr size_t P1 = offsetof(MC_MapBlock, MC_P1);
constexpr size_t P4 = offsetof(MC_MapBlock, MC_P4);
constexpr size_t P4S = offsetof(MC_MapBlock, MC_P4S);

const device_maps kDeviceMaps[] = {
    {1, {{P1, 4.0f}, {P4, 3.0f}}, 2},
    {2, {{P1, 2.0f}, {P4, 2.0f}}, 2},
    {4, {{P1, -2.0f}, {P4, -1.0f}}, 2},
    {7, {{P1, 1.0f}}, 1},
    {9, {{P1, 3.0f}, {P4, 2.0f}, {P4S, 2.0f}}, 3},
    {200, {{P1, -3.0f}, {P4, -2.0f}, {P4S, -1.0f}}, 3},
};

mc_result add_scalar(MA_DsoArea& area, int code, size_t offset, const void* value)
{
    return MA_addDsoEntry(area, code, MA_DsoBlock::scalars, offset, value, 4);
}

}  // namespace

mc_result MA_initDsoEntries(MA_DsoArea& area)
{
    MA_clearDsoEntries(area);
    MC_MapBlock defaults;
    MC_defaultMaps(defaults);
    for (const device_maps& device : kDeviceMaps) {
        if (device.code == 1) {
            const float distance = 8.0f, angle = 15.0f;
            if (mc_result e = add_scalar(area, 1, offsetof(MC_ScalarBlock, MC_18), &distance))
                return e;
            if (mc_result e = add_scalar(area, 1, offsetof(MC_ScalarBlock, MC_19), &angle))
                return e;
        }
        for (int m = 0; m < device.count; ++m) {
            MC_ProbMap map = *MC_probMapAt(defaults, static_cast<uint16_t>(device.maps[m].offset));
            for (MC_ProbPair& pair : map.pair)
                if (pair.probability != 0.0f)
                    pair.score += device.maps[m].score_shift;
            if (mc_result e = MA_addDsoEntry(area, device.code, MA_DsoBlock::maps, device.maps[m].offset,
                                             &map, sizeof map))
                return e;
        }
    }
    const int32_t stage_values[3] = {0, 1, 2};  // MC_32 = 0, MC_33 = 1, MC_34 = 2
    const size_t stage_places[3] = {offsetof(MC_ScalarBlock, MC_32), offsetof(MC_ScalarBlock, MC_33),
                                    offsetof(MC_ScalarBlock, MC_34)};
    for (int i = 0; i < 3; ++i)
        if (mc_result e = add_scalar(area, 197, stage_places[i], &stage_values[i]))
            return e;
    return MC_OK;
}
