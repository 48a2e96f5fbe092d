// A seed's first pairing counted without overlap lists: the view turned onto the probe, the
// overlap members of both sides, and the greedy pairs found through the probe's proximity map.
// Everything comes out as the overlap lists and AL_pairMinutiae would give it.
#pragma once

#include <cstdint>

#include "matcher/pairing/pairing_frame.h"
#include "matcher/pairing/pairing_workspace.h"

// ws->proximity of the probe under the distance tolerance, once per search; false when the
// tolerance reaches beyond what the map covers (seeds are then paired through the lists).
bool MA_intMakeProbeProximity(MC_MatchWorkspace* ws, float distanceTolerance);

// The seed's first pairing (seed rotation cosine c and sine s, `f` its frame with the identity):
// the view turned about its seed into ws->rotatedX/Y, the view's overlap members and their count,
// and the greedy pairs into ws->seedCounts. The probe's overlap is left uncounted
// (probeOverlap -1): a pair count may already rule the seed out.
void MA_intCountSeedTrial(MC_MatchWorkspace* ws, const MA_Frame& f, int32_t viewSeed, int32_t probeSeed, double c,
                          double s, float distanceTolerance, double cosTolerance);

// The probe's overlap members of the seed's trial and their count, into ws->seedCounts.
void MA_intCountProbeOverlap(MC_MatchWorkspace* ws, const MA_Frame& f, int32_t probeSeed);

// The overlap lists and pairs of the counted trial (both sides counted) in ws slot 0, with the view's turned angles
// in ws->rotatedCos/Sin, and the seeds' list positions.
void MA_intListSeedTrial(MC_MatchWorkspace* ws, const MA_Frame& f, int32_t viewSeed, int32_t probeSeed, double c,
                         double s, int32_t* viewSeedPos, int32_t* probeSeedPos);
