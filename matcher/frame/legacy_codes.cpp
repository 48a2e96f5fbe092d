#include "matcher/frame/legacy_codes.h"

namespace {

struct standard_code {
    uint32_t code;
    int32_t legacy;
};

const standard_code kStandard[] = {
    {0x40040152, 9},   {0x4007054F, 8},   {0x80004001, -3}, {0x8000FFFF, -33}, {0x80040150, -27},
    {0x80040152, -30}, {0x80070005, -22}, {0x80070006, -23}, {0x8007000E, -7}, {0x8007001D, -5},
    {0x8007001E, -6},  {0x80070057, -2},  {0x8007007A, -11}, {0x80070102, -26}, {0x8007045D, -4},
};

bool in(uint32_t v, uint32_t lo, uint32_t hi) { return v >= lo && v <= hi; }

bool known_warning(uint32_t low)
{
    return in(low, 0x0001, 0x0004) || low == 0x0006 || in(low, 0x000A, 0x000C) || in(low, 0x0100, 0x0105);
}

bool known_error(uint32_t low)
{
    return low == 0x0001 || low == 0x0009 || low == 0x000A || in(low, 0x000C, 0x0015) || low == 0x0018 ||
           low == 0x0019 || low == 0x001C || low == 0x001D || low == 0x001F || low == 0x0020 || low == 0x0022 ||
           low == 0x0023 || in(low, 0x0100, 0x010D) || low == 0x0200 || low == 0x0201;
}

}  // namespace

int32_t MC_intTranslateResult(mc_result code)
{
    const uint32_t v = static_cast<uint32_t>(code);
    if (v == 0)
        return 0;
    const uint32_t high = v >> 16, low = v & 0xFFFF;
    if (high == 0x45BA && known_warning(low))
        return static_cast<int32_t>(low);
    if (high == 0x85BA && known_error(low))
        return -static_cast<int32_t>(low);
    for (const standard_code& s : kStandard)
        if (s.code == v)
            return s.legacy;
    return -8;
}
