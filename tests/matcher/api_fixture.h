// Test fixture of the export tests: the DLL, an installed device configuration, and the library
// stopped again after each test (however many inits the test left open).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "hvhmatch_dll.h"
#include "matcher_registry.h"

class hvhmatch_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry = std::make_unique<matcher_registry>();
        registry->install_defaults();
    }
    void TearDown() override
    {
        stop_library();
        registry.reset();
    }
    static void stop_library()
    {
        for (int i = 0; i < 100 && dll.HVMC_terminate() == 0; ++i) {
        }
    }

    static inline const hvhmatch_dll& dll = hvhmatch_dll::get();
    std::unique_ptr<matcher_registry> registry;
};

// A library without any registry configuration.
class hvhmatch_bare_test : public hvhmatch_test {
protected:
    void SetUp() override { registry = std::make_unique<matcher_registry>(); }
};
