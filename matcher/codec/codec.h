// Feature and template codec: unpacking (plain, TEA, XTEA), packing (always TEA), template
// chains and the learned-value rewrite. Every read is bounded by the item's own length and by
// the length the caller gives ("available"); exports that get no length pass PF_UNBOUNDED.
#pragma once

#include <cstddef>
#include <cstdint>

#include "matcher/codec/features.h"
#include "matcher/configuration/key_material.h"
#include "matcher/frame/result_codes.h"

constexpr size_t PF_UNBOUNDED = static_cast<size_t>(-1);

struct PF_LearnedValue {
    int32_t present;
    float value;
};

// Deciphers when needed and decodes one item. material: the caller's TEA key material, tried
// first (optional). Every output is optional.
mc_result PF_unpackFeaturesEx(const uint8_t* item, size_t available, const PF_KeyMaterial* material,
                              PF_PayloadRecord* payload, PF_FeatureRecord* record,
                              PF_LearnedValue* learned, PF_ForeignRecord* foreign);
mc_result PF_unpackFeatures(const uint8_t* item, size_t available, PF_PayloadRecord* payload,
                            PF_FeatureRecord* record, PF_LearnedValue* learned, PF_ForeignRecord* foreign);
// Item `index` of a chain; each skipped item must carry the continuation flag (else 0x85BA0020).
mc_result PF_unpackMultiTemplateFeatures(const uint8_t* chain, size_t available,
                                         const PF_KeyMaterial* material, int index,
                                         PF_PayloadRecord* payload, PF_FeatureRecord* record,
                                         PF_LearnedValue* learned, PF_ForeignRecord* foreign);

// Number of items along the continuation flags (at most 4), all inside `available`:
// 0x85BA0010 when an item runs past it, 0x80070057 when the chain has more than 4 items.
mc_result PF_countChainItems(const uint8_t* chain, size_t available, int* count);
// Offset and length of item `index` of a chain (bounded as above).
mc_result PF_locateChainItem(const uint8_t* chain, size_t available, int index, size_t* offset,
                             size_t* length);
// Sum of L + 5 over the chain, following the continuation flag, at most 4 items.
size_t PF_chainLength(const uint8_t* chain);

// Encodes and enciphers one item with TEA into capacity bytes (zeroed first).
mc_result PF_packFeaturesEx(const PF_FeatureRecord& record, const float* learned, int32_t capacity,
                            const PF_KeyMaterial* material, uint8_t* out);
// The same with the key material of the registry ("FT_1"/"FT_2", built-in when absent).
mc_result PF_packFeatures(const PF_FeatureRecord& record, const float* learned, int32_t capacity,
                          uint8_t* out);
// Zeroes capacity bytes and packs view i into capacity / view_count bytes; items end to end, the
// continuation flag on all but the last. learned[i] may be null (no learned value).
mc_result PF_packMultiTemplateFeatures(int view_count, const PF_FeatureRecord* const* records,
                                       const float* const* learned, int32_t capacity,
                                       const PF_KeyMaterial* material, uint8_t* out);

// Rewrites the learned value inside one item in place, keeping its cipher and key. learned null
// keeps the item's own value. The rewritten item must fit in `available` bytes (0x85BA0010).
// An item without flag 0x0400 stays unchanged: the warning 0x45BA0004.
mc_result PF_updateLearningDataInFeatures(const PF_FeatureRecord& record, const float* learned,
                                          uint8_t* item, size_t available);
// The same for item `index` of a template of `available` bytes. When the view's length changes,
// the following views move with it; a view that would not fit leaves the template unchanged
// (0x85BA0010). Bytes freed at the end are zeroed.
mc_result PF_updateLearningDataInMultiTemplateFeatures(const PF_FeatureRecord& record,
                                                       const float* learned, int index,
                                                       uint8_t* chain, size_t available);

// Size of the block area for a record-flags word (writer version always counted), the learned
// value and a foreign block, with the terminating 0.
int32_t PF_intGetBaseLength(uint32_t record_flags, bool learned, bool foreign);

// Plausibility of a plain payload's header (PF_intIsPlausible).
bool PF_intIsPlausible(const uint8_t* payload, size_t length);
