#include "matcher/frame/legacy_codes.h"

namespace {

// One row per run of codes: the codes first .. last translate to legacy, legacy + step, ...
// (our own warnings keep their low 16 bits, our own errors negate them). Anything else is -8.
struct translation {
    uint32_t first;
    uint32_t last;
    int32_t legacy;
    int32_t step;
};

const translation kTranslations[] = {
    {0x00000000, 0x00000000, 0, 0},
    // Our own warnings.
    {0x45BA0001, 0x45BA0004, 1, 1},
    {0x45BA0006, 0x45BA0006, 6, 0},
    {0x45BA000A, 0x45BA000C, 10, 1},
    {0x45BA0100, 0x45BA0105, 256, 1},
    // Our own errors.
    {0x85BA0001, 0x85BA0001, -1, 0},
    {0x85BA0009, 0x85BA000A, -9, -1},
    {0x85BA000C, 0x85BA0015, -12, -1},
    {0x85BA0018, 0x85BA0019, -24, -1},
    {0x85BA001C, 0x85BA001D, -28, -1},
    {0x85BA001F, 0x85BA0020, -31, -1},
    {0x85BA0022, 0x85BA0023, -34, -1},
    {0x85BA0100, 0x85BA010D, -256, -1},
    {0x85BA0200, 0x85BA0201, -512, -1},
    // Standard codes.
    {0x40040152, 0x40040152, 9, 0},
    {0x4007054F, 0x4007054F, 8, 0},
    {0x80004001, 0x80004001, -3, 0},
    {0x8000FFFF, 0x8000FFFF, -33, 0},
    {0x80040150, 0x80040150, -27, 0},
    {0x80040152, 0x80040152, -30, 0},
    {0x80070005, 0x80070005, -22, 0},
    {0x80070006, 0x80070006, -23, 0},
    {0x8007000E, 0x8007000E, -7, 0},
    {0x8007001D, 0x8007001E, -5, -1},
    {0x80070057, 0x80070057, -2, 0},
    {0x8007007A, 0x8007007A, -11, 0},
    {0x80070102, 0x80070102, -26, 0},
    {0x8007045D, 0x8007045D, -4, 0},
};

constexpr int32_t kUnknown = -8;

}  // namespace

int32_t MC_intTranslateResult(mc_result code)
{
    const uint32_t v = static_cast<uint32_t>(code);
    for (const translation& t : kTranslations)
        if (v >= t.first && v <= t.last)
            return t.legacy + t.step * static_cast<int32_t>(v - t.first);
    return kUnknown;
}
