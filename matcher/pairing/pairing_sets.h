// The matcher's working form of a feature record and of the context's settings.
#pragma once

#include "matcher/codec/features.h"
#include "matcher/pairing/pairing_workspace.h"
#include "matcher/configuration/settings.h"

// Copies the minutiae and map of a record (at most 76 minutiae) and precomputes what the
// comparison reads often.
void MA_intLoadSet(const PF_FeatureRecord& record, MA_SetData* set);
// Cosines, sines and the occupied cells of a set whose minutiae and map are in place.
void MA_intFinishSet(MA_SetData* set);
// The tolerances and switches of the active settings.
MA_MatchSettings MA_intMatchSettings(const MC_ScalarBlock& scalars);
