// Enrolment flags of the caller (HVMC_generateRegFeatures, HVMC_getFeaturesLen) and the room a
// registration template needs.
#pragma once

#include <cstdint>

#include "matcher/codec/codec.h"

constexpr uint32_t MC_REG_LEARNED_VALUE = 0x00000001u;     // views carry a learned value
constexpr uint32_t MC_REG_MULTI_VIEW = 0x00000002u;        // four views
constexpr uint32_t MC_REG_NOT_ALLOWED = 0x00080000u;       // refused
constexpr uint32_t MC_REG_SINGLE_VIEW_OK = 0x40000000u;    // without it the template is multi-view

// Multi-view: bit 1 set, or bit 30 clear (single view not allowed).
inline bool MC_regIsMultiView(uint32_t flags)
{
    return (flags & MC_REG_MULTI_VIEW) != 0 || (flags & MC_REG_SINGLE_VIEW_OK) == 0;
}

// The block area of the fullest view a template of these flags can hold: every record flag
// of its kind, and the learned value when flag bit 0 asks for one.
inline int32_t MC_regBaseLength(uint32_t flags)
{
    const uint32_t record_flags = MC_regIsMultiView(flags) ? 0xFEFFFFFFu : 0x7EFFFFFFu;
    return PF_intGetBaseLength(record_flags, (flags & MC_REG_LEARNED_VALUE) != 0, false);
}
