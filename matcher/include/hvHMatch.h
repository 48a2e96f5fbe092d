/* hvHMatch: fingerprint minutiae matching library, C interface.
 *
 * Every function uses the C calling convention and, unless it says otherwise, returns a 32-bit
 * result code in HRESULT layout: 0 success, negative an error, positive a warning (treat it as
 * success). The library's own codes have facility 0x5BA; the texts of all codes are in the
 * library's message table (FormatMessage with FORMAT_MESSAGE_FROM_HMODULE, language 0x409).
 * The legacy MC_ family returns small legacy integers instead (0 success, negative error,
 * positive warning), except the identification functions, which return result codes.
 *
 * Output pointers marked optional may be null. Templates and feature sets are packed items
 * laid end to end; the caller keeps them, the library keeps no database. */
#ifndef HVHMATCH_H
#define HVHMATCH_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HVMC_CALL __cdecl

typedef int32_t HVMC_RESULT;
typedef int32_t HVMC_HANDLE; /* a context; 0 is never valid */

typedef struct HVMC_VersionInfo {
    int32_t major; /* 4 */
    int32_t minor; /* 2 */
    int32_t reserved; /* 0 */
    int32_t build; /* 1135 */
} HVMC_VersionInfo;

/* Purposes of HVMC_getFeaturesLen. */
#define HVMC_PURPOSE_REGISTRATION 1

/* Enrolment flags (HVMC_generateRegFeatures, HVMC_getFeaturesLen). */
#define HVMC_REG_LEARNED_VALUE 0x00000001u  /* views carry a learned value */
#define HVMC_REG_MULTI_VIEW 0x00000002u     /* four views */
#define HVMC_REG_NOT_ALLOWED 0x00080000u    /* refused */
#define HVMC_REG_SINGLE_VIEW_OK 0x40000000u /* without it the template is multi-view */

/* Verification categories. */
#define HVMC_CATEGORY_AT_BOUND 0      /* probability at most the level */
#define HVMC_CATEGORY_TENTH 1         /* at most a tenth of the level */
#define HVMC_CATEGORY_HUNDREDTH 2     /* at most a hundredth of the level */
#define HVMC_CATEGORY_REJECTED 3      /* above the level */
#define HVMC_CATEGORY_NO_MAP 4        /* no probability map applies */

/* One candidate of MC_identifyFeaturesCandidates (40 bytes). */
typedef struct MC_CandidateResult {
    uint8_t reserved0[16];
    int32_t category;
    int32_t reserved1;
    double probability; /* percent */
    int32_t index;      /* in the caller's arrays */
    int32_t reserved2;
} MC_CandidateResult;

/* One identity of MC_multIdentifyFeatures (84 bytes). */
typedef struct MC_IdentifyGroup {
    int32_t count; /* 0 to 10 */
    int32_t lengths[10];
    const uint8_t* templates[10];
} MC_IdentifyGroup;

/* --- HVMC_ family --- */
HVMC_VersionInfo* HVMC_CALL HVMC_getVersionInfo(HVMC_VersionInfo* version);
HVMC_RESULT HVMC_CALL HVMC_init(void);
HVMC_RESULT HVMC_CALL HVMC_terminate(void);
HVMC_RESULT HVMC_CALL HVMC_createContext(HVMC_HANDLE* handle);
HVMC_RESULT HVMC_CALL HVMC_closeContext(HVMC_HANDLE handle);
HVMC_RESULT HVMC_CALL HVMC_getSettings(int32_t* enrolment_set_count /* optional */);
HVMC_RESULT HVMC_CALL HVMC_setSecurityLevel(HVMC_HANDLE handle, double level);
HVMC_RESULT HVMC_CALL HVMC_getSecurityLevel(HVMC_HANDLE handle, double* level /* optional */);
HVMC_RESULT HVMC_CALL HVMC_verifyFeaturesEx(HVMC_HANDLE handle, int32_t template_length,
    uint8_t* template_bytes, int32_t features_length, const uint8_t* features, int32_t do_learning,
    int32_t* template_updated /* optional */, uint8_t* authenticator /* 16 bytes, optional */,
    int32_t* category /* optional */, double* probability /* optional */, int32_t* verified);
HVMC_RESULT HVMC_CALL HVMC_generateRegFeatures(HVMC_HANDLE handle, uint32_t flags, int32_t set_count,
    int32_t first_set_length, const uint8_t* const* sets, int32_t capacity, uint8_t* template_bytes,
    uint8_t* authenticator /* 16 bytes, optional */, int32_t* created);
HVMC_RESULT HVMC_CALL HVMC_getFeaturesLen(int32_t purpose, uint32_t flags,
    int32_t* recommended_length /* optional */, int32_t* minimum_length /* optional */);
/* The template's total length in bytes (not a result code); 0 for a null pointer. */
int32_t HVMC_CALL HVMC_getRealFeaturesLen(const uint8_t* template_bytes);
HVMC_RESULT HVMC_CALL HVMC_isValidTemplate(const uint8_t* template_bytes);

/* --- MC_ family (legacy results) --- */
HVMC_VersionInfo* HVMC_CALL MC_getVersionInfo(HVMC_VersionInfo* version);
int32_t HVMC_CALL MC_init(void);
int32_t HVMC_CALL MC_terminate(void);
int32_t HVMC_CALL MC_createContext(HVMC_HANDLE* handle);
int32_t HVMC_CALL MC_closeContext(HVMC_HANDLE handle);
int32_t HVMC_CALL MC_getSettings(int32_t* enrolment_set_count);
int32_t HVMC_CALL MC_setSecurityLevel(HVMC_HANDLE handle, double level);
int32_t HVMC_CALL MC_getSecurityLevel(HVMC_HANDLE handle, double* level);
int32_t HVMC_CALL MC_getFeaturesLen(int32_t purpose, uint32_t flags, int32_t* recommended_length,
    int32_t* minimum_length);
int32_t HVMC_CALL MC_generateRegFeatures(HVMC_HANDLE handle, uint32_t flags, int32_t set_count,
    int32_t first_set_length, const uint8_t* const* sets, int32_t capacity, uint8_t* template_bytes,
    uint8_t* authenticator, int32_t* created);
int32_t HVMC_CALL MC_verifyFeaturesEx(HVMC_HANDLE handle, int32_t template_length,
    uint8_t* template_bytes, int32_t features_length, const uint8_t* features, int32_t do_learning,
    int32_t* template_updated, uint8_t* authenticator, int32_t* category, double* probability,
    int32_t* verified);
int32_t HVMC_CALL MC_verifyFeatures(HVMC_HANDLE handle, int32_t template_length,
    uint8_t* template_bytes, int32_t features_length, const uint8_t* features, int32_t do_learning,
    int32_t* template_updated, uint8_t* authenticator, int32_t* category, int32_t* verified);
int32_t HVMC_CALL MC_GetRealFeaturesLen(const uint8_t* template_bytes);
int32_t HVMC_CALL MC_IsValidTemplate(const uint8_t* template_bytes);

/* Identification: result codes, not legacy integers. */
HVMC_RESULT HVMC_CALL MC_identifyFeaturesCandidates(HVMC_HANDLE handle, int32_t all_wanted,
    int32_t population, int32_t candidate_count, const int32_t* template_lengths,
    const uint8_t* const* templates, int32_t features_length, const uint8_t* features,
    int32_t hits_wanted, int32_t* hits_found, MC_CandidateResult* results);
HVMC_RESULT HVMC_CALL MC_identifyFeatures(HVMC_HANDLE handle, int32_t all_wanted, int32_t population,
    int32_t candidate_count, const int32_t* template_lengths, const uint8_t* const* templates,
    int32_t features_length, const uint8_t* features, double* probability /* percent, optional */,
    int32_t* best_index, int32_t* found);
HVMC_RESULT HVMC_CALL MC_multIdentifyFeatures(HVMC_HANDLE handle, int32_t all_wanted,
    int32_t group_count, const MC_IdentifyGroup* groups, int32_t features_length,
    const uint8_t* features, double* probability /* percent, optional */, int32_t* index /* within its group */,
    int32_t* found);

#ifdef __cplusplus
}
#endif

#endif /* HVHMATCH_H */
