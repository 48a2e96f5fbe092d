// Weight tables of the local-structure votes, held in the context and refilled after every
// settings change.
#pragma once

constexpr int MC_DISTANCE_WEIGHTS = 101;  // A[k] = e^(-k/128), k a squared distance 0..100
constexpr int MC_ANGLE_WEIGHTS = 128;     // B[v], v an angle difference in hundredths of a radian

struct MC_LookupTables {
    float distance_weight[MC_DISTANCE_WEIGHTS];
    float angle_weight[MC_ANGLE_WEIGHTS];  // 0 beyond index 127
};

struct MC_Context;
void MA_intInitLookupTables(MC_Context& context);
