#include "matcher/pairing/lookup_tables.h"

#include <cmath>

#include "matcher/frame/context.h"
#include "matcher/pairing/angle_weights.h"

void MA_intInitLookupTables(MC_Context& context)
{
    for (int k = 0; k < MC_DISTANCE_WEIGHTS; ++k)
        context.lookup.distance_weight[k] = static_cast<float>(std::exp(-k / 128.0));
    for (int v = 0; v < MC_ANGLE_WEIGHTS; ++v)
        context.lookup.angle_weight[v] = matcher::kAngleWeights[v];
}
