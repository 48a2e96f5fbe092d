// Packed items: deciphering and unpacking, packing with TEA, template chains and the
// learned-value rewrite.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "matcher/codec/cipher.h"
#include "matcher/codec/codec_internal.h"

namespace {

bool is_plain(uint16_t flags)
{
    return ((flags & PF_FLAG_CURRENT) && !(flags & PF_FLAG_ENCIPHERED)) || flags == PF_FLAGS_OLD_PLAIN;
}
bool is_xtea(uint16_t flags) { return (flags & PF_FLAG_CURRENT) && (flags & PF_FLAG_XTEA); }

// The header of an item that must lie inside `available` bytes.
mc_result read_item(const uint8_t* item, size_t available, uint16_t& flags, size_t& length)
{
    if (item == nullptr)
        return MC_E_INVALIDARG;
    if (available < 4)
        return MC_E_BUFFER_TOO_SMALL;
    flags = PF_itemFlags(item);
    length = PF_itemLength(item) - PF_ITEM_OVERHEAD;
    if (length + PF_ITEM_OVERHEAD > available)
        return MC_E_BUFFER_TOO_SMALL;
    return MC_OK;
}

// How a payload was enciphered, so that it can be enciphered again the same way.
struct cipher_state {
    enum { none, tea, xtea } kind = none;
    MC_CipherKey key{};
    uint8_t iv[8] = {};
};

// A plain copy of an item's payload with its flags (0x4000 and 0x0200 gone).
struct plain_item {
    uint16_t flags = 0;
    std::vector<uint8_t> payload;
    cipher_state cipher;
};

mc_result checked(const MC_KeySet& keys, MC_KeyId id)
{
    return keys.key_status(id);
}

// TEA instance key from key material, combined with the mask: the payload key.
MC_CipherKey tea_payload_key(const MC_KeySet& keys, const PF_KeyMaterial& material)
{
    uint8_t instance[16];
    std::memcpy(instance, material.encrypted_key, sizeof instance);
    CFB_decipher(MC_Cipher::tea, MC_CipherKey::from_bytes(keys.key(MC_KeyId::tea_master)), material.key_iv,
                 instance, sizeof instance);
    const uint8_t* mask = keys.key(MC_KeyId::tea_payload_mask);
    for (int i = 0; i < 16; ++i)
        instance[i] = static_cast<uint8_t>(instance[i] ^ mask[i]);
    const MC_CipherKey key = MC_CipherKey::from_bytes(instance);
    std::memset(instance, 0, sizeof instance);
    return key;
}

MC_CipherKey xtea_instance_key(const MC_KeySet& keys)
{
    PF_KeyMaterial material;
    std::memcpy(&material, keys.key(MC_KeyId::xtea_material), sizeof material);
    uint8_t instance[16];
    std::memcpy(instance, material.encrypted_key, sizeof instance);
    CFB_decipher(MC_Cipher::xtea, MC_CipherKey::from_bytes(keys.key(MC_KeyId::xtea_master)), material.key_iv,
                 instance, sizeof instance);
    const MC_CipherKey key = MC_CipherKey::from_bytes(instance);
    std::memset(instance, 0, sizeof instance);
    std::memset(&material, 0, sizeof material);
    return key;
}

mc_result make_plain(const uint8_t* item, size_t length, const PF_KeyMaterial* caller_material, plain_item& out)
{
    const uint16_t flags = PF_itemFlags(item);
    try {
        out.payload.assign(item + 4, item + 4 + length);
    } catch (const std::bad_alloc&) {
        return MC_E_OUTOFMEMORY;
    }
    out.flags = flags;
    if (is_plain(flags))
        return MC_OK;
    if (item[4 + length] != PF_TRAILER)
        return MC_E_INVALID_BUFFER;

    MC_KeySet keys;
    MC_getKeySet(keys);
    out.flags = static_cast<uint16_t>(flags & ~PF_FLAG_ENCIPHERED);
    if (is_xtea(flags)) {
        if (length < 8)
            return MC_E_INVALID_BUFFER;
        for (MC_KeyId id : {MC_KeyId::xtea_master, MC_KeyId::xtea_material})
            if (mc_result e = checked(keys, id))
                return e;
        out.flags = static_cast<uint16_t>(out.flags & ~PF_FLAG_XTEA);
        out.cipher.kind = cipher_state::xtea;
        out.cipher.key = xtea_instance_key(keys);
        std::memcpy(out.cipher.iv, item + 4, 8);
        out.payload.erase(out.payload.begin(), out.payload.begin() + 8);
        CFB_decipher(MC_Cipher::xtea, out.cipher.key, out.cipher.iv, out.payload.data(), out.payload.size());
        return MC_OK;
    }

    for (MC_KeyId id : {MC_KeyId::tea_master, MC_KeyId::tea_payload_mask, MC_KeyId::tea_payload_iv})
        if (mc_result e = checked(keys, id))
            return e;
    // Key material in this order: the caller's, the built-in, the registry's (read only when
    // the others fail).
    std::vector<uint8_t> attempt;
    try {
        attempt.resize(length);
    } catch (const std::bad_alloc&) {
        return MC_E_OUTOFMEMORY;
    }
    mc_result material_error = MC_OK;
    PF_KeyMaterial tried[3];
    int count = 0;
    for (int source = 0; source < 3; ++source) {
        PF_KeyMaterial& material = tried[count];
        if (source == 0) {
            if (caller_material == nullptr)
                continue;
            material = *caller_material;
        } else if (source == 1) {
            if (mc_result e = checked(keys, MC_KeyId::tea_material)) {
                material_error = e;
                continue;
            }
            std::memcpy(&material, keys.key(MC_KeyId::tea_material), sizeof material);
        } else {
            const mc_result e = RA_getTemplateKeyValues(material);
            if (e < 0) {
                material_error = e;
                continue;
            }
        }
        bool seen = false;
        for (int i = 0; i < count; ++i)
            seen = seen || std::memcmp(&tried[i], &material, sizeof material) == 0;
        ++count;
        if (seen)
            continue;
        const MC_CipherKey key = tea_payload_key(keys, material);
        std::copy(item + 4, item + 4 + length, attempt.begin());  // no memcpy: an empty payload has no buffer
        CFB_decipher(MC_Cipher::tea, key, keys.key(MC_KeyId::tea_payload_iv), attempt.data(), length);
        if (PF_intIsPlausible(attempt.data(), length)) {
            out.cipher.kind = cipher_state::tea;
            out.cipher.key = key;
            std::memcpy(out.cipher.iv, keys.key(MC_KeyId::tea_payload_iv), 8);
            out.payload.swap(attempt);
            std::memset(tried, 0, sizeof tried);
            return MC_OK;
        }
    }
    std::memset(tried, 0, sizeof tried);
    return material_error < 0 ? material_error : MC_E_BAD_DECRYPTED;
}

}  // namespace

mc_result PF_unpackFeaturesEx(const uint8_t* item, size_t available, const PF_KeyMaterial* material,
                              PF_PayloadRecord* payload, PF_FeatureRecord* record, PF_LearnedValue* learned,
                              PF_ForeignRecord* foreign)
{
    uint16_t flags;
    size_t length;
    if (mc_result e = read_item(item, available, flags, length))
        return e;
    if (is_plain(flags))
        return PF_intDecodePayload(flags, item + 4, length, payload, record, learned, foreign, nullptr);
    plain_item plain;
    if (mc_result e = make_plain(item, length, material, plain))
        return e;
    return PF_intDecodePayload(plain.flags, plain.payload.data(), plain.payload.size(), payload, record, learned,
                               foreign, nullptr);
}

mc_result PF_unpackFeatures(const uint8_t* item, size_t available, PF_PayloadRecord* payload,
                            PF_FeatureRecord* record, PF_LearnedValue* learned, PF_ForeignRecord* foreign)
{
    return PF_unpackFeaturesEx(item, available, nullptr, payload, record, learned, foreign);
}

mc_result PF_locateChainItem(const uint8_t* chain, size_t available, int index, size_t* offset, size_t* length)
{
    if (chain == nullptr || index < 0 || index >= PF_MAX_VIEWS)
        return MC_E_INVALIDARG;
    size_t pos = 0;
    for (int i = 0;; ++i) {
        uint16_t flags;
        size_t payload;
        if (mc_result e = read_item(chain + pos, available - pos, flags, payload))
            return e;
        if (i == index) {
            if (offset)
                *offset = pos;
            if (length)
                *length = payload + PF_ITEM_OVERHEAD;
            return MC_OK;
        }
        if (!(flags & PF_FLAG_CONTINUED))
            return MC_E_BAD_DECRYPTED;
        pos += payload + PF_ITEM_OVERHEAD;
    }
}

mc_result PF_countChainItems(const uint8_t* chain, size_t available, int* count)
{
    if (chain == nullptr)
        return MC_E_INVALIDARG;
    size_t pos = 0;
    for (int n = 1;; ++n) {
        uint16_t flags;
        size_t payload;
        if (mc_result e = read_item(chain + pos, available - pos, flags, payload))
            return e;
        if (!(flags & PF_FLAG_CONTINUED)) {
            if (count)
                *count = n;
            return MC_OK;
        }
        if (n == PF_MAX_VIEWS)
            return MC_E_INVALIDARG;  // more than four views
        pos += payload + PF_ITEM_OVERHEAD;
    }
}

size_t PF_chainLength(const uint8_t* chain)
{
    if (chain == nullptr)
        return 0;
    size_t total = 0;
    for (int n = 0; n < PF_MAX_VIEWS; ++n) {
        const uint8_t* item = chain + total;
        total += PF_itemLength(item);
        if (!(PF_itemFlags(item) & PF_FLAG_CONTINUED))
            break;
    }
    return total;
}

mc_result PF_unpackMultiTemplateFeatures(const uint8_t* chain, size_t available, const PF_KeyMaterial* material,
                                         int index, PF_PayloadRecord* payload, PF_FeatureRecord* record,
                                         PF_LearnedValue* learned, PF_ForeignRecord* foreign)
{
    size_t offset, length;
    if (mc_result e = PF_locateChainItem(chain, available, index, &offset, &length))
        return e;
    return PF_unpackFeaturesEx(chain + offset, length, material, payload, record, learned, foreign);
}

mc_result PF_packFeaturesEx(const PF_FeatureRecord& record, const float* learned, int32_t capacity,
                            const PF_KeyMaterial* material, uint8_t* out)
{
    if (material == nullptr || out == nullptr || capacity < 0)
        return MC_E_INVALIDARG;
    std::vector<uint8_t> scratch;
    try {
        scratch.resize(static_cast<size_t>(capacity) + 1);
    } catch (const std::bad_alloc&) {
        return MC_E_OUTOFMEMORY;
    }
    if (mc_result e = PF_intEncodePayload(record, learned, capacity, scratch.data()))
        return e;
    const uint16_t flags = PF_itemFlags(scratch.data());
    const size_t length = PF_itemLength(scratch.data()) - PF_ITEM_OVERHEAD;
    if (!is_plain(flags) || length + PF_ITEM_OVERHEAD > static_cast<size_t>(capacity) ||
        scratch[4 + length] != PF_TRAILER)
        return MC_E_INVALID_BUFFER;

    MC_KeySet keys;
    MC_getKeySet(keys);
    for (MC_KeyId id : {MC_KeyId::tea_master, MC_KeyId::tea_payload_mask, MC_KeyId::tea_payload_iv})
        if (mc_result e = checked(keys, id))
            return e;
    const MC_CipherKey key = tea_payload_key(keys, *material);
    CFB_encipher(MC_Cipher::tea, key, keys.key(MC_KeyId::tea_payload_iv), scratch.data() + 4, length);
    std::memset(out, 0, static_cast<size_t>(capacity));
    PF_putU16(out, static_cast<uint16_t>(flags | PF_FLAG_ENCIPHERED));
    PF_putU16(out + 2, static_cast<uint16_t>(length));
    std::memcpy(out + 4, scratch.data() + 4, length);
    out[4 + length] = PF_TRAILER;
    return MC_OK;
}

mc_result PF_packFeatures(const PF_FeatureRecord& record, const float* learned, int32_t capacity, uint8_t* out)
{
    if (out == nullptr || capacity < 0)
        return MC_E_INVALIDARG;
    PF_KeyMaterial material;
    if (mc_result e = RA_getTemplateKeyValues(material); e < 0)
        return e;
    const mc_result r = PF_packFeaturesEx(record, learned, capacity, &material, out);
    std::memset(&material, 0, sizeof material);
    return r;
}

mc_result PF_packMultiTemplateFeatures(int view_count, const PF_FeatureRecord* const* records,
                                       const float* const* learned, int32_t capacity,
                                       const PF_KeyMaterial* material, uint8_t* out)
{
    if (out == nullptr || capacity < 0 || records == nullptr || view_count < 1 || view_count > PF_MAX_VIEWS)
        return MC_E_INVALIDARG;
    std::memset(out, 0, static_cast<size_t>(capacity));
    const int32_t share = capacity / view_count;
    std::vector<uint8_t> scratch;
    try {
        scratch.resize(static_cast<size_t>(share) + 1);
    } catch (const std::bad_alloc&) {
        return MC_E_OUTOFMEMORY;
    }
    size_t pos = 0;
    for (int i = 0; i < view_count; ++i) {
        if (records[i] == nullptr)
            return MC_E_INVALIDARG;
        const float* value = learned ? learned[i] : nullptr;
        const mc_result e = material ? PF_packFeaturesEx(*records[i], value, share, material, scratch.data())
                                     : PF_packFeatures(*records[i], value, share, scratch.data());
        if (e < 0)
            return e;
        const size_t length = PF_itemLength(scratch.data());
        if (i + 1 < view_count)
            PF_putU16(scratch.data(), static_cast<uint16_t>(PF_itemFlags(scratch.data()) | PF_FLAG_CONTINUED));
        std::memcpy(out + pos, scratch.data(), length);
        pos += length;
    }
    return MC_OK;
}

mc_result PF_updateLearningDataInFeatures(const PF_FeatureRecord& record, const float* learned, uint8_t* item,
                                          size_t available)
{
    uint16_t flags;
    size_t length;
    if (mc_result e = read_item(item, available, flags, length))
        return e;
    if (item[4 + length] != PF_TRAILER)
        return MC_E_INVALID_BUFFER;
    plain_item plain;
    if (mc_result e = make_plain(item, length, nullptr, plain))
        return e;
    if (mc_result e = PF_intCheckPurposeFlags(record.purpose, record.flags))
        return e;
    if (!(flags & PF_FLAG_LEARNED))
        return MC_W_NO_LEARNING;

    // Minutiae and map stay; the block area is written anew.
    size_t blocks_at;
    PF_LearnedValue own;
    if (mc_result e = PF_intDecodePayload(plain.flags, plain.payload.data(), plain.payload.size(), nullptr,
                                          nullptr, &own, nullptr, &blocks_at))
        return e;
    const float* value = learned ? learned : own.present ? &own.value : nullptr;
    // The blocks the record's flags name, no more: a view without a writer-version block keeps
    // its size (only packing always writes that block).
    const uint32_t area_flags = record.flags;
    const size_t area_size = static_cast<size_t>(PF_intBlockAreaSize(area_flags, value != nullptr, false));
    // Room: the old payload plus one byte.
    const size_t room = plain.payload.size() + 1;
    if (blocks_at + area_size > room)
        return MC_E_BUFFER_TOO_SMALL;
    std::vector<uint8_t> payload;
    try {
        payload.assign(plain.payload.begin(), plain.payload.begin() + static_cast<ptrdiff_t>(blocks_at));
        payload.resize(blocks_at + area_size);
    } catch (const std::bad_alloc&) {
        return MC_E_OUTOFMEMORY;
    }
    const int count = record.count;
    if (PF_intWriteBlockArea(record, count, area_flags, value, payload.data() + blocks_at, true) != area_size)
        return MC_E_INTERNAL;

    // Encipher again with the same cipher and key.
    std::vector<uint8_t> stored;
    try {
        if (plain.cipher.kind == cipher_state::xtea)
            stored.assign(plain.cipher.iv, plain.cipher.iv + 8);
        stored.insert(stored.end(), payload.begin(), payload.end());
    } catch (const std::bad_alloc&) {
        return MC_E_OUTOFMEMORY;
    }
    uint8_t* enciphered = stored.data() + (plain.cipher.kind == cipher_state::xtea ? 8 : 0);
    if (plain.cipher.kind == cipher_state::tea)
        CFB_encipher(MC_Cipher::tea, plain.cipher.key, plain.cipher.iv, enciphered, payload.size());
    else if (plain.cipher.kind == cipher_state::xtea)
        CFB_encipher(MC_Cipher::xtea, plain.cipher.key, plain.cipher.iv, enciphered, payload.size());
    if (stored.size() > 0xFFFF || stored.size() + PF_ITEM_OVERHEAD > available)
        return MC_E_BUFFER_TOO_SMALL;

    const size_t old_size = length + PF_ITEM_OVERHEAD;
    PF_putU16(item, static_cast<uint16_t>(flags | PF_FLAG_BLOCKS));
    PF_putU16(item + 2, static_cast<uint16_t>(stored.size()));
    std::memcpy(item + 4, stored.data(), stored.size());
    item[4 + stored.size()] = PF_TRAILER;
    const size_t new_size = stored.size() + PF_ITEM_OVERHEAD;
    if (new_size < old_size)
        std::memset(item + new_size, 0, old_size - new_size);
    return MC_OK;
}

mc_result PF_updateLearningDataInMultiTemplateFeatures(const PF_FeatureRecord& record, const float* learned,
                                                       int index, uint8_t* chain, size_t available)
{
    size_t offset, old_size;
    if (mc_result e = PF_locateChainItem(chain, available, index, &offset, &old_size))
        return e;
    // The template's end, after its last item.
    int count;
    if (mc_result e = PF_countChainItems(chain, available, &count))
        return e;
    size_t end = 0;
    for (int i = 0; i < count; ++i)
        end += PF_itemLength(chain + end);
    // Rewrite a copy with one byte of room to grow; the template changes only when it fits.
    std::vector<uint8_t> copy;
    try {
        copy.assign(chain + offset, chain + offset + old_size);
        copy.resize(old_size + 1);
    } catch (const std::bad_alloc&) {
        return MC_E_OUTOFMEMORY;
    }
    const mc_result r = PF_updateLearningDataInFeatures(record, learned, copy.data(), copy.size());
    if (r != MC_OK)
        return r;
    const size_t new_size = PF_itemLength(copy.data());
    const size_t tail = end - (offset + old_size);
    if (offset + new_size + tail > available)
        return MC_E_BUFFER_TOO_SMALL;
    std::memmove(chain + offset + new_size, chain + offset + old_size, tail);
    if (new_size < old_size)
        std::memset(chain + end - (old_size - new_size), 0, old_size - new_size);
    std::memcpy(chain + offset, copy.data(), new_size);
    return MC_OK;
}
