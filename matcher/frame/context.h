// The matching context (MC_Context): one per HVMC_createContext. Nothing locks a context's own
// data: a context serves one thread at a time.
#pragma once

#include <cstdint>

#include "matcher/configuration/device_overrides.h"
#include "matcher/pairing/lookup_tables.h"
#include "matcher/configuration/settings.h"
// Matching workspace of the comparison (pairing, votes, seeds, second stage):
#include "matcher/pairing/pairing_workspace.h"

constexpr int32_t MC_CONTEXT_TAG = 11;      // tag of an open context
constexpr uint8_t MC_NO_DEVICE = 255;       // device code "none"
constexpr float MC_DEFAULT_LEVEL = 0.001f;  // stored widened: 0.0010000000474974513

enum MC_SettingsMode : int32_t {
    MC_SETTINGS_FOR_REGISTRATION = 0,  // applied for creation or registration
    MC_SETTINGS_FOR_VERIFY = 1,        // applied for a verification device pair
};

// Plain data only: MA_intInitContext clears the whole record with memset.
struct MC_Context {
    int32_t tag;                  // MC_CONTEXT_TAG while open
    double security_level;        // false-accept probability in percent, (0, 1]; single widened to double
    int32_t level_set_by_caller;  // 1 once HVMC_setSecurityLevel succeeded; until then MC_30 sets it

    // Settings in force (read by the matcher) and the defaults filled at creation.
    MC_ScalarBlock active_scalars;
    MC_ScalarBlock default_scalars;
    MC_MapBlock active_maps;
    MC_MapBlock default_maps;
    MA_DsoArea overrides;         // built-in per-device override entries
    MC_LookupTables lookup;       // refilled after every settings change (MA_intInitLookupTables)

    // --- matching workspace: all working memory of a comparison lives here (no allocation per
    // comparison). Added by the pairing and verification code; keep it below the settings. ---
    MC_MatchWorkspace work;

    uint8_t registration_device;  // device code of the settings applied for registration
    uint8_t verify_template_device;
    uint8_t verify_probe_device;
    int32_t settings_mode;        // MC_SettingsMode
};
