// Small numeric helpers of the matcher, the same in every build.
#pragma once

#include <cstdint>

namespace matcher {

// floor(v + 0.5) for |v| well inside the 32-bit range, without a library call.
inline int32_t round_half_up(double v)
{
    const double t = v + 0.5;
    const int32_t i = static_cast<int32_t>(t);  // towards zero
    return i - (t < i ? 1 : 0);
}

// A cell of an occupancy map given as row masks (bit c of rowMask[r] is cell (r, c)), for
// positions inside the part of the grid that alignments use (0 <= x < 400, 0 <= y < 250);
// false outside it.
inline bool overlap_cell_marked(const uint32_t* rowMask, int32_t x, int32_t y)
{
    if (static_cast<uint32_t>(x) >= 400u || static_cast<uint32_t>(y) >= 250u)
        return false;
    return ((rowMask[x >> 3] >> (y >> 3)) & 1u) != 0;
}

}  // namespace matcher
