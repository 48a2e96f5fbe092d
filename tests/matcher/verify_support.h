// Shared pieces of the verification tests: the fixture (registry configuration, library,
// context), the verification exports and a call that collects every output.
#pragma once

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "feature_builder.h"
#include "hvhmatch_dll.h"
#include "matcher_registry.h"
#include "verify_fingers.h"

struct verify_exports {
    decltype(&::HVMC_verifyFeaturesEx) HVMC_verifyFeaturesEx;
    decltype(&::MC_verifyFeaturesEx) MC_verifyFeaturesEx;
    decltype(&::MC_verifyFeatures) MC_verifyFeatures;
    static const verify_exports& get();
};

struct verify_outcome {
    HVMC_RESULT result = 0;
    int32_t verified = -1;
    int32_t category = -1;
    int32_t updated = -1;
    double probability = -1;
    uint8_t authenticator[16] = {};
};

class verify_fixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Settings are read when a context is made: change the registry, then call this.
    void new_context();

    verify_outcome verify(bytes& templ, const bytes& probe, int32_t learn = 0);
    verify_outcome verify(bytes& templ, int32_t templ_length, const bytes& probe, int32_t learn = 0);

    matcher_registry registry;
    const hvhmatch_dll& dll = hvhmatch_dll::get();
    const verify_exports& api = verify_exports::get();
    HVMC_HANDLE handle = 0;
};

// A template view and a probe of a finger.
bytes view_item(const finger& f, const capture& c, feature_options o = {});
bytes probe_item(const finger& f, const capture& c, feature_options o = {});
