// Verification: a probe against the one to four views of a template, with the early decision
// after the first view, the decision on a probability map, learning and the result
// authenticator. Pure logic over the context; the only outside calls are the codec's and the
// settings' (which reach the registry through their own layer).
#pragma once

#include <cstdint>

#include "matcher/frame/context.h"
#include "matcher/codec/features.h"
#include "matcher/pairing/pairing_workspace.h"
#include "matcher/frame/result_codes.h"
#include "matcher/configuration/settings.h"

// View kinds handed down to a view comparison.
constexpr int32_t MA_KIND_ENROL = 0;
constexpr int32_t MA_KIND_VERIFY_LEARN = 1;
constexpr int32_t MA_KIND_VERIFY = 3;
constexpr int32_t MA_KIND_NO_EARLY = 9;

// Categories of a decision.
constexpr int32_t MA_CATEGORY_HUNDREDTH = 2;
constexpr int32_t MA_CATEGORY_TENTH = 1;
constexpr int32_t MA_CATEGORY_AT_BOUND = 0;
constexpr int32_t MA_CATEGORY_REJECTED = 3;
constexpr int32_t MA_CATEGORY_NO_MAP = 4;

enum class MA_EarlyDecision { undecided, accept, reject };

struct MA_Decision {
    int32_t verified = 0;
    double probability = 100.0;  // percent
    int32_t category = MA_CATEGORY_NO_MAP;
};

// The map for a view count and stage mode, or null when none applies.
const MC_ProbMap* MA_intGetProbMap(const MC_Context& context, int32_t views, int32_t stageMode);
// Decision for an average score against a bound (percent).
mc_result MA_intIsVerified(const MC_Context& context, double bound, double score, int32_t stageMode,
                           int32_t views, int32_t decisionCount, MA_Decision* decision);
// Early decision on the score of the first view.
mc_result MA_intIsEarlyVerified(const MC_Context& context, double score, MA_EarlyDecision* early,
                                MA_Decision* decision);
// Stage mode of a view: 1 (chance score) or 3 (per-minutia and second-stage score).
mc_result MA_intGetStageMode(const MC_Context& context, int32_t views, const PF_FeatureRecord& view,
                             const PF_FeatureRecord& probe, int32_t* stageMode);

mc_result MC_intCheckPurposes(int32_t kind, const PF_FeatureRecord& view, const PF_FeatureRecord& probe);
float MC_intGetLearnedValue(const MC_Context& context, int32_t kind, const PF_FeatureRecord& view);

// Compares the probe with one view. learned (optional) is the view's learned value, updated in
// place by the learning kinds; *learnFlag becomes 1 when it changed.
mc_result MC_intVerifyView(MC_Context& context, int32_t kind, int32_t stageMode, const PF_FeatureRecord& view,
                           const PF_FeatureRecord& probe, float* learned, MC_MatchResult* result,
                           MC_AlignmentRecord* alignment, int32_t* learnFlag);
// Scores the best alignment of the last comparison again in the per-minutia stage, applies the
// second stage and the learning step, without a new search.
mc_result MA_intCompleteMatch(MC_Context& context, int32_t kind, const PF_FeatureRecord& view,
                              const PF_FeatureRecord& probe, const MC_AlignmentRecord& alignment,
                              float* learned, MC_MatchResult* result, int32_t* learnFlag);

// The views are context.work.views[0 .. views - 1] with their learned values.
mc_result MA_intMultiviewVerify(MC_Context& context, int32_t views, const PF_FeatureRecord& probe, int32_t kind,
                                int32_t doLearning, int32_t decisionCount, MC_MatchResult* viewResults,
                                MC_AlignmentRecord* viewAlignments, MA_Decision* decision);

// The verification core: unpacks the template's views, applies the device pair's settings,
// verifies, writes learned values back and computes the authenticator. decision is required.
mc_result HVMC_intVerifyAgainstTemplate(const PF_FeatureRecord& probe, int32_t* templateUpdated, int32_t handle,
                                        int32_t kind, int32_t templateLength, uint8_t* templateBytes,
                                        int32_t doLearning, int32_t decisionCount, uint8_t* authenticator,
                                        MC_MatchResult* viewResults, MC_AlignmentRecord* viewAlignments,
                                        MA_Decision* decision, int32_t* verified);

// The same core on a context already resolved (identification resolves its handle once).
mc_result HVMC_intVerifyInContext(MC_Context& context, const PF_FeatureRecord& probe, int32_t* templateUpdated,
                                  int32_t kind, int32_t templateLength, uint8_t* templateBytes, int32_t doLearning,
                                  int32_t decisionCount, uint8_t* authenticator, MC_MatchResult* viewResults,
                                  MC_AlignmentRecord* viewAlignments, MA_Decision* decision, int32_t* verified);

// Checks and unpacks the probe, runs the core with decision count 1. category and probability
// (percent) are required here; the exports turn them into their outputs.
mc_result HVMC_intVerifyFeatures(int32_t handle, int32_t templateLength, uint8_t* templateBytes,
                                 int32_t featuresLength, const uint8_t* features, int32_t doLearning,
                                 int32_t* templateUpdated, uint8_t* authenticator, int32_t* category,
                                 double* probability, int32_t* verified);

// 16-byte authenticator over a decoded payload record.
mc_result MC_intComputeAuthenticator(const PF_PayloadRecord& payload, uint8_t* authenticator);
