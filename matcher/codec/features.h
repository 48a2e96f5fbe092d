// Packed items and the in-memory records of feature sets and template views.
// Pure data: no system calls, so the codec and the matcher build on any platform.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int PF_MAX_MINUTIAE = 76;
constexpr int PF_MAX_VIEWS = 4;          // items in one template chain
constexpr int PF_MAP_ROWS = 50;          // occupancy grid: rows of x / 8 ...
constexpr int PF_MAP_COLUMNS = 32;       // ... and columns of y / 8
constexpr int PF_MAP_BYTES = 200;        // 4 bytes a row, lowest column in the most significant bit
constexpr int PF_FOREIGN_BYTES = 300;    // type-2 block

// --- packed item (PF_ItemHeader) ---
// offset 0: flags (u16), 2: payload length L (u16), 4: L payload bytes, 4 + L: trailer 'o'.
// An item occupies L + 5 bytes; readers never look past that, nor past the length a caller gives.
struct PF_ItemHeader {
    uint16_t flags;
    uint16_t length;
};
static_assert(sizeof(PF_ItemHeader) == 4, "item header is 4 bytes");

constexpr size_t PF_ITEM_OVERHEAD = 5;      // header and trailer
constexpr uint8_t PF_TRAILER = 0x6F;        // 'o'

constexpr uint16_t PF_FLAG_CURRENT = 0x8000;       // current layout
constexpr uint16_t PF_FLAG_ENCIPHERED = 0x4000;    // payload enciphered (with 0x8000)
constexpr uint16_t PF_FLAG_WRITTEN = 0x2000;       // set on every item we write; not tested
constexpr uint16_t PF_FLAG_CONTINUED = 0x1000;     // another item follows
constexpr uint16_t PF_FLAG_BLOCKS = 0x0800;        // payload ends in a block area; kind 4 quality in 1/128
constexpr uint16_t PF_FLAG_LEARNED = 0x0400;       // item carries a learned value
constexpr uint16_t PF_FLAG_XTEA = 0x0200;          // XTEA, payload starts with its own 8-byte IV
constexpr uint16_t PF_FLAGS_OLD_PLAIN = 0x002F;    // older layout, plain

// Item length from its header (L + 5); the caller makes sure 4 bytes are readable.
inline size_t PF_itemLength(const uint8_t* item)
{
    return static_cast<size_t>(item[2] | (item[3] << 8)) + PF_ITEM_OVERHEAD;
}
inline uint16_t PF_itemFlags(const uint8_t* item) { return static_cast<uint16_t>(item[0] | (item[1] << 8)); }

// --- decoded payload record (PF_PayloadRecord) ---
// The byte layout is fixed (the result authenticator runs over these 1,756 bytes); every byte
// not named is 0, so always start from a zeroed record.
struct PF_PayloadMinutia {
    float angle;        // radians, byte x 2 pi / 256
    float quality;
    int32_t x;
    int32_t y;
    uint8_t type;
    uint8_t zero[3];
};
static_assert(sizeof(PF_PayloadMinutia) == 20, "payload minutia is 20 bytes");

struct PF_PayloadRecord {
    uint32_t old_learned_byte;  // payload byte 0 bit 7
    uint8_t kind;
    uint8_t zero1[3];
    int32_t purpose;
    float set_value;
    float second_value;
    uint16_t width;
    uint16_t height;
    uint32_t area;
    uint8_t device_code;
    uint8_t zero2[3];
    uint8_t count;
    uint8_t zero3[3];
    PF_PayloadMinutia minutiae[PF_MAX_MINUTIAE];
    uint8_t occupancy[PF_MAP_BYTES];
};
static_assert(sizeof(PF_PayloadRecord) == 1756, "payload record is 1,756 bytes");
static_assert(offsetof(PF_PayloadRecord, device_code) == 28, "layout");
static_assert(offsetof(PF_PayloadRecord, minutiae) == 36, "layout");
static_assert(offsetof(PF_PayloadRecord, occupancy) == 1556, "layout");

// --- feature record (PF_FeatureRecord): what the matcher, enrolment and learning work on ---
struct PF_Minutia {
    float angle;     // radians, the bucket's centre (decoded angle + pi / 256)
    float quality;   // doubled when the item has flag 0x0800
    int32_t x;
    int32_t y;
    uint8_t type;    // kind 1: 0 or 1; other kinds: bits 5 to 7 kept in place (0x00, 0x20 ... 0xE0)
    float value;     // per-minutia value: the set value unless a type-3 block gives one
};

struct PF_WriterVersion {
    uint8_t major;
    uint8_t minor;
    uint8_t sub;
    uint32_t build;
    uint8_t edition;
};

// Record flags (PF_FeatureRecord::flags).
constexpr uint32_t PF_REC_MINUTIA_VALUES = 0x80000000u;  // bit 31, block 3
constexpr uint32_t PF_REC_BLOCK4 = 0x40000000u;          // bit 30
constexpr uint32_t PF_REC_VERSION_A = 0x20000000u;       // bit 29 } writer version (block 7),
constexpr uint32_t PF_REC_BLOCK6 = 0x10000000u;          // bit 28
constexpr uint32_t PF_REC_VERSION_B = 0x08000000u;       // bit 27 } both bits together
constexpr uint32_t PF_REC_BLOCK8 = 0x04000000u;          // bit 26
constexpr uint32_t PF_REC_BLOCK9 = 0x02000000u;          // bit 25
constexpr uint32_t PF_REC_VIEW_KIND = 0x01000000u;       // bit 24, block 10
constexpr uint32_t PF_REC_VERSION = PF_REC_VERSION_A | PF_REC_VERSION_B;

struct PF_FeatureRecord {
    int32_t learned;         // 1 when the item carried flag 0x0400
    int32_t purpose;         // 0 none, 1 registration, 2 verification
    float set_value;
    float second_value;
    uint16_t width;
    uint16_t height;
    uint32_t area;
    uint8_t device_code;
    int32_t count;           // at most 76
    PF_Minutia minutiae[PF_MAX_MINUTIAE];
    uint8_t occupancy[PF_MAP_BYTES];
    uint8_t block4;
    uint8_t block6;
    PF_WriterVersion version;
    uint8_t block8;
    uint32_t block9;
    int32_t view_kind;       // block 10 (one of the verification's view kinds)
    uint32_t flags;          // PF_REC_*
};

// Type-2 block, handed to a caller that asks for it.
struct PF_ForeignRecord {
    int32_t present;
    uint16_t length;
    uint8_t bytes[PF_FOREIGN_BYTES];
};

// The occupancy grid cell of a position, or false when it lies outside the grid.
inline bool PF_cellOf(int32_t x, int32_t y, int& row, int& column)
{
    if (x < 0 || y < 0 || x >= PF_MAP_ROWS * 8 || y >= PF_MAP_COLUMNS * 8)
        return false;
    row = x / 8;
    column = y / 8;
    return true;
}
inline bool PF_mapCell(const uint8_t* map, int row, int column)
{
    return (map[row * 4 + column / 8] & (0x80 >> (column % 8))) != 0;
}
inline void PF_setMapCell(uint8_t* map, int row, int column)
{
    map[row * 4 + column / 8] = static_cast<uint8_t>(map[row * 4 + column / 8] | (0x80 >> (column % 8)));
}
