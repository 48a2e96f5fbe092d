// The legacy family's translation of result codes, row by row as the interface lists them, and
// every other code of our two facilities.
#include <gtest/gtest.h>

#include <map>

#include "matcher/frame/legacy_codes.h"

namespace {

// The translations, written out one code at a time.
std::map<uint32_t, int32_t> listed_translations()
{
    std::map<uint32_t, int32_t> t;
    t[0] = 0;
    for (uint32_t low : {0x0001u, 0x0002u, 0x0003u, 0x0004u, 0x0006u, 0x000Au, 0x000Bu, 0x000Cu, 0x0100u, 0x0101u,
                         0x0102u, 0x0103u, 0x0104u, 0x0105u})
        t[0x45BA0000u | low] = static_cast<int32_t>(low);
    for (uint32_t low : {0x0001u, 0x0009u, 0x000Au, 0x000Cu, 0x000Du, 0x000Eu, 0x000Fu, 0x0010u, 0x0011u, 0x0012u,
                         0x0013u, 0x0014u, 0x0015u, 0x0018u, 0x0019u, 0x001Cu, 0x001Du, 0x001Fu, 0x0020u, 0x0022u,
                         0x0023u, 0x0200u, 0x0201u})
        t[0x85BA0000u | low] = -static_cast<int32_t>(low);
    for (uint32_t low = 0x0100; low <= 0x010D; ++low)
        t[0x85BA0000u | low] = -static_cast<int32_t>(low);
    const std::pair<uint32_t, int32_t> standard[] = {
        {0x40040152, 9},   {0x4007054F, 8},   {0x80004001, -3},  {0x8000FFFF, -33}, {0x80040150, -27},
        {0x80040152, -30}, {0x80070005, -22}, {0x80070006, -23}, {0x8007000E, -7},  {0x8007001D, -5},
        {0x8007001E, -6},  {0x80070057, -2},  {0x8007007A, -11}, {0x80070102, -26}, {0x8007045D, -4},
    };
    for (const auto& s : standard)
        t[s.first] = s.second;
    return t;
}

TEST(LegacyTranslation, EveryListedCode)
{
    const std::map<uint32_t, int32_t> listed = listed_translations();
    EXPECT_EQ(listed.size(), 1u + 14 + 37 + 15);
    for (const auto& [code, legacy] : listed)
        EXPECT_EQ(MC_intTranslateResult(static_cast<mc_result>(code)), legacy) << std::hex << code;
}

TEST(LegacyTranslation, EveryOtherCodeIsMinusEight)
{
    const std::map<uint32_t, int32_t> listed = listed_translations();
    int others = 0;
    for (uint32_t high : {0x45BA0000u, 0x85BA0000u, 0x05BA0000u, 0xC5BA0000u})
        for (uint32_t low = 0; low <= 0xFFFF; ++low) {
            const uint32_t code = high | low;
            if (listed.count(code))
                continue;
            ++others;
            ASSERT_EQ(MC_intTranslateResult(static_cast<mc_result>(code)), -8) << std::hex << code;
        }
    EXPECT_EQ(others, 4 * 65536 - (14 + 37));
    // Neighbours of the standard codes, their other forms, and codes that no routine returns.
    for (uint32_t code : {0x00000001u, 0x40040151u, 0x40040153u, 0x4007054Eu, 0x8007054Fu, 0x80070058u, 0x8000FFFEu,
                          0x00040152u, 0xC0040152u, 0x80040151u, 0x8007001Fu, 0x8007001Cu, 0xFFFFFFFFu, 0x7FFFFFFFu,
                          0x80000000u})
        EXPECT_EQ(MC_intTranslateResult(static_cast<mc_result>(code)), -8) << std::hex << code;
}

}  // namespace
