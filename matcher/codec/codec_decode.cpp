// Decoding a plain payload into the decoded payload record and the feature record.
#include <cstring>

#include "matcher/codec/codec_internal.h"
#include "matcher/pairing/quicksort.h"

namespace {

constexpr float kAngleStep = 0.024543693f;        // 2 pi / 256
constexpr float kHalfAngleStep = 0.012271846f;    // pi / 256, the bucket's centre
constexpr size_t kOldLearnedFromEnd = 16;         // older layout: learned byte at L - 16

bool known_kind(int kind) { return (kind >= 0 && kind <= 4) || kind == 7; }

float decode_minutia_value(uint8_t b)
{
    if (b == 0)
        return 1.0f / 960.0f;
    if (b == 240)
        return 0.99895835f;
    return b / 240.0f;
}

int by_descending_quality(const PF_PayloadMinutia& a, const PF_PayloadMinutia& b)
{
    return a.quality > b.quality ? -1 : a.quality < b.quality ? 1 : 0;
}

mc_result decode_header_and_minutiae(PF_ByteReader& r, PF_PayloadRecord& pr)
{
    uint8_t b0, q, s, device = 0, count;
    uint32_t purpose, area;
    uint16_t width, height;
    if (!r.byte(b0))
        return MC_E_INVALID_BUFFER;
    const int kind = b0 & 0x3F;
    if (!known_kind(kind))
        return MC_E_BAD_DECRYPTED;
    if (!r.u32(purpose))
        return MC_E_INVALID_BUFFER;
    if (purpose > 2)
        return MC_E_BAD_DECRYPTED;
    if (!r.byte(q) || !r.byte(s) || !r.u16(width) || !r.u16(height) || !r.u32(area))
        return MC_E_INVALID_BUFFER;
    if ((kind == 4 || kind == 7) && !r.byte(device))
        return MC_E_INVALID_BUFFER;
    if (!r.byte(count))
        return MC_E_INVALID_BUFFER;
    if (count > PF_MAX_MINUTIAE)
        return MC_E_BAD_DECRYPTED;

    pr.old_learned_byte = b0 >> 7;
    pr.kind = static_cast<uint8_t>(kind);
    pr.purpose = static_cast<int32_t>(purpose);
    pr.set_value = (2.0f * q + 1.0f) / 512.0f;
    pr.second_value = s * 0.1f;
    pr.width = width;
    pr.height = height;
    pr.area = area;
    pr.device_code = device;
    pr.count = count;

    int32_t x = 0;
    for (int i = 0; i < count; ++i) {
        PF_PayloadMinutia& m = pr.minutiae[i];
        uint8_t b, lo, d, a;
        if (!r.byte(b))
            return MC_E_INVALID_BUFFER;
        int delta;
        if (kind == 1) {
            m.type = static_cast<uint8_t>(b >> 7);
            if ((b & 0x7C) == 0x7C) {
                if (!r.byte(lo))
                    return MC_E_INVALID_BUFFER;
                delta = ((b & 0x03) << 8) | lo;
            } else {
                delta = b & 0x7F;
            }
        } else {
            m.type = static_cast<uint8_t>(b & 0xE0);
            if ((b & 0x1C) == 0x1C) {
                if (!r.byte(lo))
                    return MC_E_INVALID_BUFFER;
                delta = ((b & 0x03) << 8) | lo;
            } else {
                delta = b & 0x1F;
            }
        }
        x += delta;
        m.x = x;
        if (!r.byte(d))
            return MC_E_INVALID_BUFFER;
        if (d >= 254) {
            if (!r.byte(lo))
                return MC_E_INVALID_BUFFER;
            m.y = ((d & 1) << 8) + lo;
        } else {
            m.y = d;
        }
        if (!r.byte(a))
            return MC_E_INVALID_BUFFER;
        m.angle = a * kAngleStep;
        if (kind >= 3) {
            uint8_t quality;
            if (!r.byte(quality))
                return MC_E_INVALID_BUFFER;
            m.quality = kind >= 6 ? quality / 128.0f : quality / 256.0f;
        }
    }
    if (kind >= 3)
        MC_quicksort(pr.minutiae, count, by_descending_quality);
    return MC_OK;
}

// The block area of an item with flag 0x0800; blocks shorter than their type needs are skipped.
mc_result decode_blocks(PF_ByteReader& r, PF_FeatureRecord& rec, PF_LearnedValue& learned,
                        PF_ForeignRecord* foreign)
{
    for (;;) {
        uint8_t type;
        uint16_t length;
        if (!r.byte(type))
            return MC_E_INVALID_BUFFER;
        if (type == 0)
            return MC_OK;
        if (!r.u16(length) || r.left() < length)
            return MC_E_INVALID_BUFFER;
        const uint8_t* d = r.here();
        r.skip(length);
        switch (type) {
        case 1:
            if (length >= 1) {
                learned.present = 1;
                learned.value = (2.0f * d[0] + 1.0f) / 512.0f;
            }
            break;
        case 2:
            if (foreign) {
                foreign->present = 1;
                foreign->length = length < PF_FOREIGN_BYTES ? length : PF_FOREIGN_BYTES;
                std::memcpy(foreign->bytes, d, foreign->length);
            }
            break;
        case 3:
            if (length >= rec.count) {
                MC_quicksort(rec.minutiae, static_cast<size_t>(rec.count),
                             [](const PF_Minutia& a, const PF_Minutia& b) {
                                 if (a.quality != b.quality)
                                     return a.quality > b.quality ? -1 : 1;
                                 if (a.x != b.x)
                                     return a.x < b.x ? -1 : 1;
                                 return a.y < b.y ? -1 : a.y > b.y ? 1 : 0;
                             });
                for (int i = 0; i < rec.count; ++i)
                    rec.minutiae[i].value = decode_minutia_value(d[i]);
                rec.flags |= PF_REC_MINUTIA_VALUES;
            }
            break;
        case 4:
            if (length >= 1) {
                rec.block4 = d[0];
                rec.flags |= PF_REC_BLOCK4;
            }
            break;
        case 6:
            if (length >= 1) {
                rec.block6 = d[0];
                rec.flags |= PF_REC_BLOCK6;
            }
            break;
        case 7:
            if (length >= 6) {
                rec.version.major = d[0];
                rec.version.minor = d[1];
                rec.version.sub = d[2];
                rec.version.build = static_cast<uint32_t>(d[3] << 8 | d[4]);
                rec.version.edition = d[5];
                rec.flags |= PF_REC_VERSION;
            }
            break;
        case 8:
            if (length >= 1) {
                rec.block8 = d[0];
                rec.flags |= PF_REC_BLOCK8;
            }
            break;
        case 9:
            if (length >= 4) {
                rec.block9 = static_cast<uint32_t>(d[0] | d[1] << 8 | d[2] << 16) | (static_cast<uint32_t>(d[3]) << 24);
                rec.flags |= PF_REC_BLOCK9;
            }
            break;
        case 10:
            if (length >= 4) {
                rec.view_kind = static_cast<int32_t>(static_cast<uint32_t>(d[0] | d[1] << 8 | d[2] << 16) |
                                                     (static_cast<uint32_t>(d[3]) << 24));
                rec.flags |= PF_REC_VIEW_KIND;
            }
            break;
        default:
            break;  // types we do not know
        }
    }
}

}  // namespace

bool PF_intIsPlausible(const uint8_t* payload, size_t length)
{
    PF_ByteReader r(payload, length);
    uint8_t b0, q, s;
    uint32_t purpose, area;
    uint16_t width, height;
    if (!r.byte(b0) || !r.u32(purpose) || !r.byte(q) || !r.byte(s) || !r.u16(width) || !r.u16(height) ||
        !r.u32(area))
        return false;
    return known_kind(b0 & 0x3F) && purpose <= 2 && width <= 833 && height <= 833 && area <= 693889u;
}

mc_result PF_intDecodePayload(uint16_t item_flags, const uint8_t* payload, size_t length,
                              PF_PayloadRecord* payload_out, PF_FeatureRecord* record,
                              PF_LearnedValue* learned_out, PF_ForeignRecord* foreign, size_t* blocks_offset)
{
    PF_PayloadRecord pr;
    std::memset(&pr, 0, sizeof pr);
    PF_ByteReader r(payload, length);
    if (mc_result e = decode_header_and_minutiae(r, pr))
        return e;
    if (mc_result e = PF_intDecodeOccupancy(r, pr.occupancy))
        return e;
    for (int i = 0; i < pr.count; ++i) {
        int row, column;
        if (PF_cellOf(pr.minutiae[i].x, pr.minutiae[i].y, row, column))
            PF_setMapCell(pr.occupancy, row, column);
    }
    if (blocks_offset)
        *blocks_offset = r.position();

    PF_FeatureRecord rec;
    std::memset(&rec, 0, sizeof rec);
    const bool blocks = (item_flags & PF_FLAG_BLOCKS) != 0;
    rec.learned = (item_flags & PF_FLAG_LEARNED) ? 1 : 0;
    rec.purpose = pr.purpose;
    rec.set_value = pr.set_value;
    rec.second_value = pr.second_value;
    rec.width = pr.width;
    rec.height = pr.height;
    rec.area = pr.area;
    rec.device_code = pr.device_code;
    rec.count = pr.count;
    for (int i = 0; i < pr.count; ++i) {
        const PF_PayloadMinutia& m = pr.minutiae[i];
        rec.minutiae[i] = PF_Minutia{m.angle + kHalfAngleStep, blocks ? m.quality * 2.0f : m.quality, m.x, m.y,
                                     m.type, pr.set_value};
    }
    std::memcpy(rec.occupancy, pr.occupancy, sizeof rec.occupancy);

    PF_LearnedValue learned{0, 0.0f};
    if (foreign)
        std::memset(foreign, 0, sizeof *foreign);
    if (blocks) {
        if (mc_result e = decode_blocks(r, rec, learned, foreign))
            return e;
    } else if (pr.old_learned_byte) {
        if (length < kOldLearnedFromEnd)
            return MC_E_INVALID_BUFFER;
        learned.present = 1;
        learned.value = (2.0f * payload[length - kOldLearnedFromEnd] + 1.0f) / 512.0f;
    }
    if (!(rec.flags & PF_REC_VIEW_KIND))
        rec.view_kind = pr.purpose == 0 ? 1 : 6;

    if (payload_out)
        *payload_out = pr;
    if (record)
        *record = rec;
    if (learned_out)
        *learned_out = learned;
    return MC_OK;
}
