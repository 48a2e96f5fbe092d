// Translation of result codes to the legacy integers of the MC_ family.
#pragma once

#include <cstdint>

#include "matcher/frame/result_codes.h"

int32_t MC_intTranslateResult(mc_result code);
