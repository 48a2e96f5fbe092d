// The verification core and the probe's checks in front of it.
#include "matcher/verification/verify.h"

#include <cstring>

#include "matcher/codec/codec.h"
#include "matcher/configuration/device_settings.h"
#include "matcher/frame/library.h"

namespace {

// Writes every learned value that changed back into the caller's template, in place. A view
// whose rewrite would not fit in the template's length stays as it was.
mc_result write_back_learned_values(MC_MatchWorkspace& ws, int32_t views, uint8_t* templateBytes,
                                    size_t templateLength, int32_t* written)
{
    *written = 0;
    for (int i = 0; i < views; ++i) {
        if (!ws.learnFlags[i])
            continue;
        const mc_result r = PF_updateLearningDataInMultiTemplateFeatures(ws.views[i], &ws.learned[i], i,
                                                                         templateBytes, templateLength);
        if (r == MC_E_BUFFER_TOO_SMALL)
            continue;
        if (mc_failed(r))
            return r;
        if (r == MC_OK)
            *written = 1;
    }
    return MC_OK;
}

mc_result verify_against_template(const PF_FeatureRecord& probe, int32_t* templateUpdated, MC_Context* context,
                                  int32_t kind, int32_t templateLength, uint8_t* templateBytes, int32_t doLearning,
                                  int32_t decisionCount, uint8_t* authenticator, MC_MatchResult* viewResults,
                                  MC_AlignmentRecord* viewAlignments, MA_Decision* decision, int32_t* verified)
{
    *decision = MA_Decision{};
    if (!templateBytes)
        return MC_E_INVALIDARG;
    if (templateLength < 4 || static_cast<size_t>(templateLength) < PF_itemLength(templateBytes))
        return MC_E_BUFFER_TOO_SMALL;
    const size_t length = static_cast<size_t>(templateLength);
    int views = 0;
    if (mc_result e = PF_countChainItems(templateBytes, length, &views); mc_failed(e))
        return e;
    if (views < 1 || views > PF_MAX_VIEWS)
        return MC_E_INVALIDARG;

    first_warning fw;
    MC_MatchWorkspace& ws = context->work;
    for (int i = 0; i < views; ++i) {
        PF_LearnedValue learned{};
        if (mc_result e = fw.step(PF_unpackMultiTemplateFeatures(templateBytes, length, nullptr, i, nullptr,
                                                                 &ws.views[i], &learned, nullptr)))
            return e;
        ws.learned[i] = learned.present ? learned.value : ws.views[i].set_value;
    }

    const mc_result applied = HVMC_intUpdateSettingsForVerify(*context, ws.views[0].device_code, probe.device_code);
    if (mc_failed(applied))
        return applied;
    if (applied == MC_W_DEVICE_UNKNOWN)
        fw.keep(applied);

    if (mc_result e = fw.step(MA_intMultiviewVerify(*context, views, probe, kind, doLearning, decisionCount,
                                                    viewResults, viewAlignments, decision)))
        return e;
    *verified = decision->verified;

    // Learning follows successful verifications only.
    int32_t written = 0;
    if (doLearning && decision->verified) {
        if (mc_result e = write_back_learned_values(ws, views, templateBytes, length, &written); mc_failed(e))
            return e;
    }
    if (templateUpdated)
        *templateUpdated = written;

    if (decision->verified && authenticator) {
        std::memset(&ws.payload, 0, sizeof ws.payload);
        if (mc_result e = PF_unpackMultiTemplateFeatures(templateBytes, length, nullptr, 0, &ws.payload, nullptr,
                                                         nullptr, nullptr);
            mc_failed(e))
            return e;
        if (mc_result e = MC_intComputeAuthenticator(ws.payload, authenticator); mc_failed(e))
            return e;
    }
    return fw.result();
}

}  // namespace

mc_result HVMC_intVerifyAgainstTemplate(const PF_FeatureRecord& probe, int32_t* templateUpdated, int32_t handle,
                                        int32_t kind, int32_t templateLength, uint8_t* templateBytes,
                                        int32_t doLearning, int32_t decisionCount, uint8_t* authenticator,
                                        MC_MatchResult* viewResults, MC_AlignmentRecord* viewAlignments,
                                        MA_Decision* decision, int32_t* verified)
{
    if (!verified || !decision)
        return MC_E_INVALIDARG;
    *verified = 0;
    *decision = MA_Decision{};
    MC_Context* context = nullptr;
    if (mc_result e = MC_resolveHandle(handle, &context); mc_failed(e))
        return e;
    return HVMC_intVerifyInContext(*context, probe, templateUpdated, kind, templateLength, templateBytes, doLearning,
                                   decisionCount, authenticator, viewResults, viewAlignments, decision, verified);
}

mc_result HVMC_intVerifyInContext(MC_Context& context, const PF_FeatureRecord& probe, int32_t* templateUpdated,
                                  int32_t kind, int32_t templateLength, uint8_t* templateBytes, int32_t doLearning,
                                  int32_t decisionCount, uint8_t* authenticator, MC_MatchResult* viewResults,
                                  MC_AlignmentRecord* viewAlignments, MA_Decision* decision, int32_t* verified)
{
    if (!verified || !decision)
        return MC_E_INVALIDARG;
    *verified = 0;
    const mc_result r = verify_against_template(probe, templateUpdated, &context, kind, templateLength, templateBytes,
                                                doLearning, decisionCount, authenticator, viewResults,
                                                viewAlignments, decision, verified);
    // An error never leaves a positive decision behind.
    if (mc_failed(r)) {
        *verified = 0;
        decision->verified = 0;
    }
    return r;
}

mc_result HVMC_intVerifyFeatures(int32_t handle, int32_t templateLength, uint8_t* templateBytes,
                                 int32_t featuresLength, const uint8_t* features, int32_t doLearning,
                                 int32_t* templateUpdated, uint8_t* authenticator, int32_t* category,
                                 double* probability, int32_t* verified)
{
    const int32_t kind = doLearning ? MA_KIND_VERIFY_LEARN : MA_KIND_VERIFY;
    if (verified)
        *verified = 0;  // no failure leaves a positive decision behind
    if (!MC_isInitialized())
        return MC_E_NOT_INITIALIZED;
    if (!features)
        return MC_E_INVALIDARG;
    if (featuresLength < 4 || static_cast<size_t>(featuresLength) < PF_itemLength(features))
        return MC_E_BUFFER_TOO_SMALL;
    PF_FeatureRecord probe;
    if (mc_result e = PF_unpackFeaturesEx(features, static_cast<size_t>(featuresLength), nullptr, nullptr, &probe,
                                          nullptr, nullptr);
        mc_failed(e))
        return e;
    MA_Decision decision;
    const mc_result r = HVMC_intVerifyAgainstTemplate(probe, templateUpdated, handle, kind, templateLength,
                                                      templateBytes, doLearning, 1, authenticator, nullptr,
                                                      nullptr, &decision, verified);
    *category = decision.category;
    *probability = decision.probability;
    return r;
}
