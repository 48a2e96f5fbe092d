#include "feature_builder.h"

#include <algorithm>
#include <cstring>

#include "matcher/codec/cipher.h"

namespace {

void put16(bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool cell(const uint8_t (&g)[200], int r, int c) { return (g[r * 4 + c / 8] >> (7 - c % 8)) & 1; }

class bits {
public:
    void put(int count, int value)
    {
        for (int i = count - 1; i >= 0; --i) {
            if (n_ % 8 == 0)
                out_.push_back(0);
            if ((value >> i) & 1)
                out_.back() = static_cast<uint8_t>(out_.back() | (0x80 >> (n_ % 8)));
            ++n_;
        }
    }
    void relative(int previous, int value)
    {
        if (value == previous)
            put(2, 0);
        else if (value == previous - 1)
            put(2, 1);
        else if (value == previous + 1)
            put(2, 2);
        else {
            put(2, 3);
            put(8, value);
        }
    }
    const bytes& data() const { return out_; }

private:
    bytes out_;
    int n_ = 0;
};

MC_KeySet builtin_keys()
{
    MC_KeySet keys;
    MC_builtinKeySet(keys);
    return keys;
}

}  // namespace

bytes encode_occupancy_exact(const uint8_t (&g)[200])
{
    int first[50], last[50], r0 = -1, r1 = -1;
    for (int r = 0; r < 50; ++r) {
        first[r] = last[r] = -1;
        for (int c = 0; c < 32; ++c)
            if (cell(g, r, c)) {
                if (first[r] < 0)
                    first[r] = c;
                last[r] = c;
            }
        if (first[r] >= 0) {
            if (r0 < 0)
                r0 = r;
            r1 = r;
        }
    }
    if (r0 < 0)
        return {50};
    bytes out = {static_cast<uint8_t>(r0), static_cast<uint8_t>(r1), static_cast<uint8_t>(first[r0]),
                 static_cast<uint8_t>(last[r0])};
    bits stream;
    int start = first[r0], end = last[r0];
    for (int r = r0 + 1; r <= r1; ++r) {
        if (first[r] < 0) {
            stream.relative(start, 32);
            start = 32;
            continue;
        }
        stream.relative(start, first[r]);
        stream.relative(end, last[r]);
        start = first[r];
        end = last[r];
    }
    out.insert(out.end(), stream.data().begin(), stream.data().end());
    return out;
}

feature_builder& feature_builder::kind(int k) { kind_ = k; return *this; }
feature_builder& feature_builder::old_learned_byte(bool on) { old_learned_ = on; return *this; }
feature_builder& feature_builder::purpose(int32_t p) { purpose_ = p; return *this; }
feature_builder& feature_builder::set_byte(uint8_t q) { set_ = q; return *this; }
feature_builder& feature_builder::second_byte(uint8_t s) { second_ = s; return *this; }
feature_builder& feature_builder::size(uint16_t w, uint16_t h, uint32_t a)
{
    width_ = w;
    height_ = h;
    area_ = a;
    return *this;
}
feature_builder& feature_builder::device(uint8_t code) { device_ = code; return *this; }
feature_builder& feature_builder::add(int x, int y, uint8_t angle, uint8_t type, uint8_t quality)
{
    minutiae_.push_back(built_minutia{x, y, angle, type, quality});
    return *this;
}
feature_builder& feature_builder::spread(int n, unsigned seed)
{
    unsigned state = seed * 2654435761u + 12345u;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    for (int i = 0; i < n; ++i) {
        const int x = 10 + (i % 8) * 30 + static_cast<int>(next() % 12);
        const int y = 10 + (i / 8) * 28 + static_cast<int>(next() % 12);
        add(x, y, static_cast<uint8_t>(next()), static_cast<uint8_t>((next() % 2) ? 0x40 : 0x20),
            static_cast<uint8_t>(40 + next() % 200));
    }
    return *this;
}
feature_builder& feature_builder::raw_map(const bytes& map)
{
    raw_map_set_ = true;
    raw_map_ = map;
    return *this;
}
feature_builder& feature_builder::block(uint8_t type, const bytes& data)
{
    has_blocks_ = true;
    blocks_.push_back(type);
    put16(blocks_, static_cast<uint16_t>(data.size()));
    blocks_.insert(blocks_.end(), data.begin(), data.end());
    return *this;
}
feature_builder& feature_builder::raw_tail(const bytes& tail)
{
    raw_tail_set_ = true;
    raw_tail_ = tail;
    return *this;
}
feature_builder& feature_builder::flags(uint16_t f)
{
    flags_set_ = true;
    flags_ = f;
    return *this;
}
feature_builder& feature_builder::count_byte(uint8_t n)
{
    count_byte_ = n;
    return *this;
}

bytes feature_builder::payload() const
{
    bytes p;
    p.push_back(static_cast<uint8_t>((kind_ & 0x3F) | (old_learned_ ? 0x80 : 0)));
    put32(p, static_cast<uint32_t>(purpose_));
    p.push_back(set_);
    p.push_back(second_);
    put16(p, width_);
    put16(p, height_);
    put32(p, area_);
    if (kind_ == 4 || kind_ == 7)
        p.push_back(device_);
    std::vector<built_minutia> sorted = minutiae_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const built_minutia& a, const built_minutia& b) { return a.x < b.x; });
    p.push_back(static_cast<uint8_t>(count_byte_ >= 0 ? count_byte_ : static_cast<int>(sorted.size())));
    int previous = 0;
    uint8_t grid[200] = {};
    for (const built_minutia& m : sorted) {
        const int delta = m.x - previous;
        previous = m.x;
        if (kind_ == 1) {
            if (delta > 0x7B) {  // 0x7C..0x7F would read as the 10-bit form
                p.push_back(static_cast<uint8_t>((m.type << 7) | 0x7C | (delta >> 8)));
                p.push_back(static_cast<uint8_t>(delta));
            } else {
                p.push_back(static_cast<uint8_t>((m.type << 7) | delta));
            }
        } else if (delta > 27) {
            p.push_back(static_cast<uint8_t>((m.type & 0xE0) | 0x1C | (delta >> 8)));
            p.push_back(static_cast<uint8_t>(delta));
        } else {
            p.push_back(static_cast<uint8_t>((m.type & 0xE0) | delta));
        }
        if (m.y >= 254) {
            p.push_back(static_cast<uint8_t>(0xFE | (m.y >> 8)));
            p.push_back(static_cast<uint8_t>(m.y));
        } else {
            p.push_back(static_cast<uint8_t>(m.y));
        }
        p.push_back(m.angle);
        if (kind_ >= 3)
            p.push_back(m.quality);
        if (m.x >= 0 && m.x < 400 && m.y >= 0 && m.y < 256)
            grid[(m.x / 8) * 4 + (m.y / 8) / 8] = static_cast<uint8_t>(grid[(m.x / 8) * 4 + (m.y / 8) / 8] |
                                                                        (0x80 >> ((m.y / 8) % 8)));
    }
    const bytes map = raw_map_set_ ? raw_map_ : encode_occupancy_exact(grid);
    p.insert(p.end(), map.begin(), map.end());
    if (raw_tail_set_) {
        p.insert(p.end(), raw_tail_.begin(), raw_tail_.end());
    } else if (has_blocks_) {
        p.insert(p.end(), blocks_.begin(), blocks_.end());
        p.push_back(0);
    }
    return p;
}

uint16_t feature_builder::item_flags() const
{
    if (flags_set_)
        return flags_;
    return static_cast<uint16_t>(0xA000 | (has_blocks_ ? 0x0800 : 0));
}

bytes feature_builder::plain_item() const
{
    const bytes p = payload();
    bytes item;
    put16(item, item_flags());
    put16(item, static_cast<uint16_t>(p.size()));
    item.insert(item.end(), p.begin(), p.end());
    item.push_back('o');
    return item;
}

bytes feature_builder::tea_item(const PF_KeyMaterial& material) const
{
    const MC_KeySet keys = builtin_keys();
    uint8_t instance[16];
    std::memcpy(instance, material.encrypted_key, 16);
    CFB_decipher(MC_Cipher::tea, MC_CipherKey::from_bytes(keys.key(MC_KeyId::tea_master)), material.key_iv,
                 instance, 16);
    for (int i = 0; i < 16; ++i)
        instance[i] = static_cast<uint8_t>(instance[i] ^ keys.key(MC_KeyId::tea_payload_mask)[i]);
    bytes item = plain_item();
    CFB_encipher(MC_Cipher::tea, MC_CipherKey::from_bytes(instance), keys.key(MC_KeyId::tea_payload_iv),
                 item.data() + 4, item.size() - 5);
    const uint16_t f = static_cast<uint16_t>(item_flags() | 0x4000);
    item[0] = static_cast<uint8_t>(f);
    item[1] = static_cast<uint8_t>(f >> 8);
    return item;
}

bytes feature_builder::tea_item() const
{
    PF_KeyMaterial material;
    MC_builtinTeaMaterial(material);
    return tea_item(material);
}

bytes feature_builder::xtea_item(const uint8_t (&iv)[8]) const
{
    const MC_KeySet keys = builtin_keys();
    PF_KeyMaterial material;
    std::memcpy(&material, keys.key(MC_KeyId::xtea_material), sizeof material);
    uint8_t instance[16];
    std::memcpy(instance, material.encrypted_key, 16);
    CFB_decipher(MC_Cipher::xtea, MC_CipherKey::from_bytes(keys.key(MC_KeyId::xtea_master)), material.key_iv,
                 instance, 16);
    bytes p = payload();
    CFB_encipher(MC_Cipher::xtea, MC_CipherKey::from_bytes(instance), iv, p.data(), p.size());
    bytes item;
    put16(item, static_cast<uint16_t>(item_flags() | 0x4000 | 0x0200 | 0x8000));
    put16(item, static_cast<uint16_t>(p.size() + 8));
    item.insert(item.end(), iv, iv + 8);
    item.insert(item.end(), p.begin(), p.end());
    item.push_back('o');
    return item;
}

bytes template_chain(const std::vector<bytes>& items)
{
    bytes out;
    size_t i = 0;
    for (const bytes& item : items) {
        const size_t at = out.size();
        out.insert(out.end(), item.begin(), item.end());
        if (++i < items.size())
            out[at + 1] = static_cast<uint8_t>(out[at + 1] | 0x10);
    }
    return out;
}

uint16_t item_length_at(const bytes& item, size_t offset)
{
    return static_cast<uint16_t>(item[offset + 2] | (item[offset + 3] << 8));
}
