// Encoding a feature record into a plain item: kind-4 payload, minutiae dropped from the end
// until minutiae and occupancy map fit, then the block area.
#include <cmath>
#include <cstring>

#include "matcher/codec/codec_internal.h"
#include "matcher/frame/version.h"
#include "matcher/pairing/quicksort.h"

namespace {

constexpr size_t kPayloadHeader = 16;   // kind .. device code
constexpr int32_t kCapacityLimit = 65536;
constexpr int32_t kMinimumMinutiaeRoom = 192;
constexpr int kMinutiaMinSpace = 5;
constexpr float kTwoPi = 6.2831855f;
// This library's version, the build as two bytes high first, then edition 1.
const uint8_t kWriterVersion[6] = {HVMC_VERSION_MAJOR, HVMC_VERSION_MINOR, HVMC_VERSION_SUB,
                                   HVMC_VERSION_BUILD >> 8, HVMC_VERSION_BUILD & 0xFF, 1};

// The quality byte as the encoder writes it: cut into [0, 1.999], steps of 1/128.
uint8_t quality_byte(float q)
{
    if (!(q > 0.0f))
        return 0;
    if (q > 1.999f)
        q = 1.999f;
    return static_cast<uint8_t>(static_cast<int>(q * 128.0f));
}

uint8_t minutia_value_byte(float v)
{
    const double b = (static_cast<double>(v) + 1.0 / 480.0) * 240.0;
    if (!(b > 0.0))
        return 0;
    return b >= 255.0 ? 255 : static_cast<uint8_t>(static_cast<int>(b));
}

uint8_t learned_byte(float v)
{
    const double b = static_cast<double>(v) * 256.0;
    if (!(b > 0.0))
        return 0;
    return b >= 255.0 ? 255 : static_cast<uint8_t>(static_cast<int>(b));
}

// Angle into [0, 2 pi), as a byte of 256 steps; false for an angle that is not a number.
bool angle_byte(float angle, uint8_t& out)
{
    if (!(std::fabs(angle) < 1.0e6f))
        return false;
    while (angle < 0.0f)
        angle += kTwoPi;
    while (angle >= kTwoPi)
        angle -= kTwoPi;
    out = static_cast<uint8_t>(static_cast<int>(angle * 256 * 0.15915493866300567) & 0xFF);
    return true;
}

// Encodes minutiae sorted by x; `fits` false when they do not fit into `space`.
mc_result encode_minutiae(const PF_Minutia* minutiae, int n, uint8_t* out, ptrdiff_t space, bool& fits,
                          size_t& size)
{
    fits = false;
    size = 0;
    if (n > PF_MAX_MINUTIAE || n < 0 || (n & 0x80))
        return MC_E_INTERNAL;
    PF_Minutia sorted[PF_MAX_MINUTIAE];
    std::memcpy(sorted, minutiae, sizeof(PF_Minutia) * static_cast<size_t>(n));
    MC_quicksort(sorted, static_cast<size_t>(n),
                 [](const PF_Minutia& a, const PF_Minutia& b) { return a.x < b.x ? -1 : a.x > b.x ? 1 : 0; });
    size_t pos = 0;
    int32_t previous_x = 0;
    for (int i = 0; i < n; ++i) {
        const PF_Minutia& m = sorted[i];
        const int32_t delta = m.x - previous_x;
        if (delta < 0 || delta > 1023 || m.y < 0 || m.y > 511)
            return MC_E_INTERNAL;  // outside the format
        uint8_t angle;
        if (!angle_byte(m.angle, angle))
            return MC_E_INTERNAL;
        // At least 5 bytes left for every minutia, and never less than it takes (up to 6).
        const ptrdiff_t need = (delta > 27 ? 2 : 1) + (m.y >= 254 ? 2 : 1) + 2;
        const ptrdiff_t left = space - static_cast<ptrdiff_t>(pos);
        if (left < kMinutiaMinSpace || left < need)
            return MC_OK;
        const uint8_t type = static_cast<uint8_t>(m.type & 0xE0);
        if (delta > 27) {
            out[pos++] = static_cast<uint8_t>(type | (delta >> 8) | 0x1C);
            out[pos++] = static_cast<uint8_t>(delta & 0xFF);
        } else {
            out[pos++] = static_cast<uint8_t>(type | delta);
        }
        if (m.y < 254) {
            out[pos++] = static_cast<uint8_t>(m.y);
        } else {
            out[pos++] = static_cast<uint8_t>((m.y >> 8) | 0xFE);
            out[pos++] = static_cast<uint8_t>(m.y & 0xFF);
        }
        out[pos++] = angle;
        out[pos++] = quality_byte(m.quality);
        previous_x = m.x;
    }
    fits = true;
    size = pos;
    return MC_OK;
}

void put_block(uint8_t* out, size_t& pos, uint8_t type, const uint8_t* data, uint16_t length)
{
    out[pos++] = type;
    PF_putU16(out + pos, length);
    pos += 2;
    std::memcpy(out + pos, data, length);
    pos += length;
}

}  // namespace

int32_t PF_intBlockAreaSize(uint32_t flags, bool learned, bool foreign)
{
    int32_t size = 1;
    if (flags & PF_REC_MINUTIA_VALUES) size += 3 + PF_MAX_MINUTIAE;
    if (flags & PF_REC_BLOCK4) size += 4;
    if (flags & PF_REC_BLOCK6) size += 4;
    if (flags & PF_REC_BLOCK8) size += 4;
    if ((flags & PF_REC_VERSION) == PF_REC_VERSION) size += 9;
    if (flags & PF_REC_BLOCK9) size += 7;
    if (flags & PF_REC_VIEW_KIND) size += 7;
    if (learned) size += 4;
    if (foreign) size += 3 + PF_FOREIGN_BYTES;
    return size;
}

int32_t PF_intGetBaseLength(uint32_t flags, bool learned, bool foreign)
{
    return PF_intBlockAreaSize(flags | PF_REC_VERSION, learned, foreign);
}

mc_result PF_intCheckPurposeFlags(int32_t purpose, uint32_t flags)
{
    if (purpose == 0 || purpose == 2)
        return (flags & 0x92000000u) ? MC_E_INTERNAL : MC_OK;
    if (purpose == 1)
        return (flags & PF_REC_VIEW_KIND) ? MC_E_INTERNAL : MC_OK;
    return MC_E_BAD_PURPOSE;
}

size_t PF_intWriteBlockArea(const PF_FeatureRecord& rec, int count, uint32_t flags, const float* learned,
                            uint8_t* out)
{
    size_t pos = 0;
    uint8_t b;
    if (learned) {
        b = learned_byte(*learned);
        put_block(out, pos, 1, &b, 1);
    }
    if (flags & PF_REC_MINUTIA_VALUES) {
        // Values in the order of descending quality (as stored), ascending x, ascending y: the
        // order the decoder puts the minutiae in before it hands the values out.
        struct keyed {
            uint8_t quality;
            int32_t x, y;
            float value;
        } order[PF_MAX_MINUTIAE];
        const int n = count < 0 ? 0 : count > PF_MAX_MINUTIAE ? PF_MAX_MINUTIAE : count;
        for (int i = 0; i < n; ++i)
            order[i] = keyed{quality_byte(rec.minutiae[i].quality), rec.minutiae[i].x, rec.minutiae[i].y,
                             rec.minutiae[i].value};
        MC_quicksort(order, static_cast<size_t>(n), [](const keyed& a, const keyed& c) {
            if (a.quality != c.quality)
                return a.quality > c.quality ? -1 : 1;
            if (a.x != c.x)
                return a.x < c.x ? -1 : 1;
            return a.y < c.y ? -1 : a.y > c.y ? 1 : 0;
        });
        uint8_t values[PF_MAX_MINUTIAE] = {};
        for (int i = 0; i < n; ++i)
            values[i] = minutia_value_byte(order[i].value);
        put_block(out, pos, 3, values, PF_MAX_MINUTIAE);
    }
    if (flags & PF_REC_BLOCK4)
        put_block(out, pos, 4, &rec.block4, 1);
    if (flags & PF_REC_BLOCK6)
        put_block(out, pos, 6, &rec.block6, 1);
    if ((flags & PF_REC_VERSION) == PF_REC_VERSION)
        put_block(out, pos, 7, kWriterVersion, sizeof kWriterVersion);
    if (flags & PF_REC_BLOCK8)
        put_block(out, pos, 8, &rec.block8, 1);
    uint8_t word[4];
    if (flags & PF_REC_BLOCK9) {
        PF_putU32(word, rec.block9);
        put_block(out, pos, 9, word, 4);
    }
    if (flags & PF_REC_VIEW_KIND) {
        PF_putU32(word, static_cast<uint32_t>(rec.view_kind));
        put_block(out, pos, 10, word, 4);
    }
    out[pos++] = 0;
    return pos;
}

mc_result PF_intEncodePayload(const PF_FeatureRecord& rec, const float* learned, int32_t capacity, uint8_t* out)
{
    if (capacity >= kCapacityLimit)
        return MC_E_INTERNAL;
    if (mc_result e = PF_intCheckPurposeFlags(rec.purpose, rec.flags))
        return e;
    const uint32_t flags = rec.flags | PF_REC_VERSION;
    const int32_t blocks = PF_intGetBaseLength(flags, learned != nullptr, false);
    if (capacity < blocks + kMinimumMinutiaeRoom)
        return MC_E_BUFFER_TOO_SMALL;
    if ((learned != nullptr) != (rec.learned != 0))
        return MC_E_INTERNAL;

    // Header.
    const double set_scaled = static_cast<double>(rec.set_value) * 256.0;
    if (!(set_scaled > -1.0 && set_scaled < 257.0))
        return MC_E_INTERNAL;
    int set_byte = static_cast<int>(set_scaled);
    if (set_byte == 256)
        set_byte = 255;
    const double second_scaled = static_cast<double>(rec.second_value) * 10.0 + 0.5;
    if (!(second_scaled > -1.0 && second_scaled < 256.0))
        return MC_E_INTERNAL;
    const int second_byte = static_cast<int>(second_scaled);
    if (set_byte < 0 || set_byte > 255 || second_byte < 0 || second_byte > 255)
        return MC_E_INTERNAL;

    std::memset(out, 0, static_cast<size_t>(capacity));
    uint8_t* payload = out + 4;
    payload[0] = 4;
    PF_putU32(payload + 1, static_cast<uint32_t>(rec.purpose));
    payload[5] = static_cast<uint8_t>(set_byte);
    payload[6] = static_cast<uint8_t>(second_byte);
    PF_putU16(payload + 7, rec.width);
    PF_putU16(payload + 9, rec.height);
    PF_putU32(payload + 11, rec.area);
    payload[15] = rec.device_code;

    // Minutiae and map: drop the record's last minutia until both fit.
    if (rec.count < 0)
        return MC_E_INTERNAL;
    const ptrdiff_t room = capacity - 4 - static_cast<ptrdiff_t>(kPayloadHeader) - 1 - blocks - 1;
    uint8_t* list = payload + kPayloadHeader + 1;
    size_t list_size = 0, map_size = 0;
    int written_count = 0;
    for (int n = rec.count < PF_MAX_MINUTIAE ? rec.count : PF_MAX_MINUTIAE;; --n) {
        if (n < 0)
            return MC_E_INTERNAL;  // not even an empty list fits
        payload[kPayloadHeader] = static_cast<uint8_t>(n);
        bool fits;
        if (mc_result e = encode_minutiae(rec.minutiae, n, list, room, fits, list_size))
            return e;
        if (fits) {
            map_size = PF_intEncodeOccupancy(rec.occupancy, list + list_size,
                                             room - static_cast<ptrdiff_t>(list_size));
            if (map_size > 0) {
                written_count = n;
                break;
            }
        }
        std::memset(list, 0, static_cast<size_t>(room));
    }

    uint8_t* area = list + list_size + map_size;
    if (PF_intWriteBlockArea(rec, written_count, flags, learned, area) != static_cast<size_t>(blocks))
        return MC_E_INTERNAL;
    const size_t length = kPayloadHeader + 1 + list_size + map_size + static_cast<size_t>(blocks);
    if (4 + length + 1 > static_cast<size_t>(capacity))
        return MC_E_INTERNAL;
    out[4 + length] = PF_TRAILER;
    PF_putU16(out, static_cast<uint16_t>(PF_FLAG_CURRENT | PF_FLAG_WRITTEN | PF_FLAG_BLOCKS |
                                         (learned ? PF_FLAG_LEARNED : 0)));
    PF_putU16(out + 2, static_cast<uint16_t>(length));
    return MC_OK;
}
