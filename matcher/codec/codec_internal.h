// Pieces of the codec shared by its source files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "matcher/codec/codec.h"
#include "matcher/codec/features.h"
#include "matcher/frame/result_codes.h"

// Bytes of a payload, read front to back; a read past the end fails and sticks.
class PF_ByteReader {
public:
    PF_ByteReader(const uint8_t* data, size_t length) : data_(data), length_(length) {}
    bool byte(uint8_t& v)
    {
        if (pos_ >= length_)
            return fail();
        v = data_[pos_++];
        return true;
    }
    bool u16(uint16_t& v)
    {
        if (length_ - pos_ < 2)
            return fail();
        v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool u32(uint32_t& v)
    {
        if (length_ - pos_ < 4)
            return fail();
        v = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
            (static_cast<uint32_t>(data_[pos_ + 2]) << 16) | (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
        pos_ += 4;
        return true;
    }
    bool skip(size_t n)
    {
        if (length_ - pos_ < n)
            return fail();
        pos_ += n;
        return true;
    }
    const uint8_t* here() const { return data_ + pos_; }
    size_t position() const { return pos_; }
    size_t left() const { return length_ - pos_; }
    bool ok() const { return ok_; }

private:
    bool fail()
    {
        ok_ = false;
        pos_ = length_;
        return false;
    }
    const uint8_t* data_;
    size_t length_;
    size_t pos_ = 0;
    bool ok_ = true;
};

inline void PF_putU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PF_putU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Occupancy map. Decoding reads from the reader's position; encoding writes into `space` bytes
// and gives the size written, or 0 when the map does not fit.
mc_result PF_intDecodeOccupancy(PF_ByteReader& reader, uint8_t (&map)[PF_MAP_BYTES]);
size_t PF_intEncodeOccupancy(const uint8_t (&map)[PF_MAP_BYTES], uint8_t* out, ptrdiff_t space);

// Decodes a plain payload of `length` bytes under the item flags (0x4000 and 0x0200 already
// gone). blocks_offset receives where the block area starts (after the map).
mc_result PF_intDecodePayload(uint16_t item_flags, const uint8_t* payload, size_t length,
                              PF_PayloadRecord* payload_out, PF_FeatureRecord* record,
                              PF_LearnedValue* learned, PF_ForeignRecord* foreign, size_t* blocks_offset);

// Encodes a plain item (flags 0xA800 / 0xAC00, L, payload, trailer) into capacity bytes.
mc_result PF_intEncodePayload(const PF_FeatureRecord& record, const float* learned, int32_t capacity,
                              uint8_t* out);

// Purpose rule shared by encoding and the learned-value rewrite.
mc_result PF_intCheckPurposeFlags(int32_t purpose, uint32_t record_flags);

// Size of the block area that PF_intWriteBlockArea writes for exactly these flags (the writer
// version only when both of its bits are set), with the terminating 0.
int32_t PF_intBlockAreaSize(uint32_t record_flags, bool learned, bool foreign);

// Writes the block area for the record's flags and an optional learned value; gives its size.
// count: the record's first minutiae that the item holds. `out` has room for
// PF_intBlockAreaSize(flags, learned != nullptr, false) bytes.
// in_decoded_order: the record was decoded from the very minutiae bytes the item keeps (the
// learned-value rewrite), so its minutiae already stand in the order the decoder gives the
// per-minutia values out, and the values are written in that order as they are.
size_t PF_intWriteBlockArea(const PF_FeatureRecord& record, int count, uint32_t record_flags,
                            const float* learned, uint8_t* out, bool in_decoded_order = false);
