// A matching context with the built-in default settings in force, for tests of the matcher's
// steps below the exports (no registry, no library state).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "matcher/configuration/context_settings.h"

inline std::unique_ptr<MC_Context> default_context(uint8_t device_code = 0)
{
    auto context = std::make_unique<MC_Context>();
    EXPECT_EQ(MA_intInitContext(*context), 0);
    EXPECT_EQ(MA_updateIniSettingsForDevice(device_code, *context), 0);
    return context;
}
