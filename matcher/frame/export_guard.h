// The C exports are boundaries: nothing thrown inside leaves them.
#pragma once

#include "matcher/frame/result_codes.h"

constexpr mc_result MC_E_UNEXPECTED = mc_code(0x8000FFFF);  // "An unknown exception occurred."

template <typename Body>
mc_result MC_guarded(Body body) noexcept
{
    try {
        return body();
    } catch (...) {
        return MC_E_UNEXPECTED;
    }
}
