// Builds packed feature items byte by byte, the way a sensor's extractor writes them: a plain
// payload (header, minutiae in x order, occupancy map, block area), then optionally enciphered
// with TEA or XTEA under the library's built-in key material.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "matcher/configuration/key_material.h"

struct built_minutia {
    int x;
    int y;
    uint8_t angle;    // 256 steps a turn
    uint8_t type;     // kind 1: 0 or 1; other kinds: bits 5 to 7
    uint8_t quality;  // kinds 3 and above
};

using bytes = std::vector<uint8_t>;

class feature_builder {
public:
    feature_builder& kind(int kind);
    feature_builder& old_learned_byte(bool on);
    feature_builder& purpose(int32_t purpose);
    feature_builder& set_byte(uint8_t q);
    feature_builder& second_byte(uint8_t s);
    feature_builder& size(uint16_t width, uint16_t height, uint32_t area);
    feature_builder& device(uint8_t code);
    feature_builder& add(int x, int y, uint8_t angle, uint8_t type = 0x40, uint8_t quality = 128);
    // n minutiae on a jittered grid inside a 256 x 300 area (deterministic for a seed).
    feature_builder& spread(int n, unsigned seed = 1);
    // The occupancy map as raw bytes instead of the one built from the minutiae.
    feature_builder& raw_map(const bytes& map);
    // Block area (sets item flag 0x0800); the terminating 0 is added unless raw_tail is used.
    feature_builder& block(uint8_t type, const bytes& data);
    feature_builder& learned_block(uint8_t v) { return block(1, {v}); }
    // Raw bytes after the map instead of a block area.
    feature_builder& raw_tail(const bytes& tail);
    feature_builder& flags(uint16_t flags);
    // Minutia count byte as written (default: the number added).
    feature_builder& count_byte(uint8_t n);

    const std::vector<built_minutia>& minutiae() const { return minutiae_; }
    bytes payload() const;
    uint16_t item_flags() const;
    bytes plain_item() const;
    bytes tea_item(const PF_KeyMaterial& material) const;  // flags | 0x4000
    bytes tea_item() const;                                 // built-in material
    bytes xtea_item(const uint8_t (&iv)[8]) const;          // flags | 0x4000 | 0x0200

private:
    int kind_ = 4;
    bool old_learned_ = false;
    int32_t purpose_ = 2;
    uint8_t set_ = 128, second_ = 50;
    uint16_t width_ = 256, height_ = 300;
    uint32_t area_ = 50000;
    uint8_t device_ = 0;
    std::vector<built_minutia> minutiae_;
    bool raw_map_set_ = false;
    bytes raw_map_;
    bool has_blocks_ = false;
    bytes blocks_;
    bool raw_tail_set_ = false;
    bytes raw_tail_;
    bool flags_set_ = false;
    uint16_t flags_ = 0;
    int count_byte_ = -1;
};

// The exact occupancy-map encoding (row step 1) of a 200-byte grid.
bytes encode_occupancy_exact(const uint8_t (&grid)[200]);
// A template: items end to end, the continuation flag on all but the last.
bytes template_chain(const std::vector<bytes>& items);
inline bytes template_chain(std::initializer_list<bytes> items) { return template_chain(std::vector<bytes>(items)); }
// Payload length field of the item at `offset`.
uint16_t item_length_at(const bytes& item, size_t offset = 0);
