// The occupancy map: which 8 x 8 cells of the 50 x 32 grid a feature set covers, run-length
// coded row by row in a bit stream.
#include <cstring>

#include "matcher/codec/codec_internal.h"

namespace {

constexpr int kEmptyMap = 50;   // first byte of an empty map
constexpr int kEmptyRow = 32;   // start value of an empty row
constexpr size_t kMaxStream = 125;
constexpr int kMaxRowStep = 50;

// Reads the bit stream a few bits at a time, taking a byte only when the bits asked for need it.
class bit_reader {
public:
    explicit bit_reader(PF_ByteReader& bytes) : bytes_(bytes) {}
    bool read(int count, int& value)
    {
        while (bits_ < count) {
            uint8_t b;
            if (!bytes_.byte(b))
                return false;
            buffer_ = (buffer_ << 8) | b;
            bits_ += 8;
        }
        bits_ -= count;
        value = static_cast<int>((buffer_ >> bits_) & ((1u << count) - 1u));
        return true;
    }

private:
    PF_ByteReader& bytes_;
    uint32_t buffer_ = 0;
    int bits_ = 0;  // bits of buffer_ not read yet (its lowest)
};

// Reads a start or end code relative to the previous value.
bool read_relative(bit_reader& bits, int previous, int& value)
{
    int code;
    if (!bits.read(2, code))
        return false;
    switch (code) {
    case 0: value = previous; return true;
    case 1: value = previous - 1; return true;
    case 2: value = previous + 1; return true;
    default: return bits.read(8, value);
    }
}

// Columns first .. last of a row: a byte holds 8 columns, the lowest in its most significant bit.
void set_cells(uint8_t (&map)[PF_MAP_BYTES], int row, int first, int last)
{
    for (int b = first / 8; b <= last / 8; ++b) {
        const int low = (first > b * 8 ? first : b * 8) - b * 8;
        const int high = (last < b * 8 + 7 ? last : b * 8 + 7) - b * 8;
        map[row * 4 + b] = static_cast<uint8_t>(map[row * 4 + b] | ((0xFFu >> low) & (0xFFu << (7 - high))));
    }
}

class bit_writer {
public:
    bool put(int count, int value)
    {
        for (int i = count - 1; i >= 0; --i) {
            if (bits_ == 8 * sizeof buffer_)
                return false;
            if ((value >> i) & 1)
                buffer_[bits_ / 8] = static_cast<uint8_t>(buffer_[bits_ / 8] | (0x80 >> (bits_ % 8)));
            ++bits_;
        }
        return true;
    }
    bool put_relative(int previous, int value)
    {
        if (value == previous)
            return put(2, 0);
        if (value == previous - 1)
            return put(2, 1);
        if (value == previous + 1)
            return put(2, 2);
        return put(2, 3) && put(8, value);
    }
    size_t bytes() const { return (bits_ + 7) / 8; }
    const uint8_t* data() const { return buffer_; }

private:
    uint8_t buffer_[kMaxStream + 1] = {};
    size_t bits_ = 0;
};

struct row_span {
    int first = -1;  // -1: empty row
    int last = -1;
};

row_span span_of(const uint8_t (&map)[PF_MAP_BYTES], int row)
{
    row_span s;
    for (int c = 0; c < PF_MAP_COLUMNS; ++c)
        if (PF_mapCell(map, row, c)) {
            if (s.first < 0)
                s.first = c;
            s.last = c;
        }
    return s;
}

int step_towards(int from, int to) { return to > from ? from + 1 : to < from ? from - 1 : from; }

// The bit stream for rows r0 + 1 .. r1 in blocks of `step` rows; false when it outgrows the
// largest stream.
bool build_stream(const row_span* rows, int r0, int r1, int step, bit_writer& out)
{
    int start = rows[r0].first, end = rows[r0].last;
    int row = r0 + 1;
    while (row <= r1) {
        // First row of a block: exact.
        if (rows[row].first < 0) {
            if (!out.put_relative(start, kEmptyRow))
                return false;
            start = kEmptyRow;
            ++row;  // an empty first row is a block of one row
            continue;
        }
        if (!out.put_relative(start, rows[row].first) || !out.put_relative(end, rows[row].last))
            return false;
        start = rows[row].first;
        end = rows[row].last;
        ++row;
        // Further rows: start and end move by at most one column.
        for (int k = 1; k < step && row <= r1; ++k) {
            if (rows[row].first < 0) {
                if (!out.put_relative(start, kEmptyRow))
                    return false;
                start = kEmptyRow;
                ++row;
                break;  // an empty row ends the block
            }
            const int s = step_towards(start, rows[row].first);
            const int e = step_towards(end, rows[row].last);
            if (!out.put_relative(start, s) || !out.put_relative(end, e))
                return false;
            start = s;
            end = e;
            ++row;
        }
    }
    return true;
}

}  // namespace

mc_result PF_intDecodeOccupancy(PF_ByteReader& reader, uint8_t (&map)[PF_MAP_BYTES])
{
    std::memset(map, 0, sizeof map);
    uint8_t r0;
    if (!reader.byte(r0))
        return MC_E_INVALID_BUFFER;
    if (r0 == kEmptyMap)
        return MC_OK;
    if (r0 >= PF_MAP_ROWS)
        return MC_E_INTERNAL;
    uint8_t r1, c0, c1;
    if (!reader.byte(r1) || !reader.byte(c0) || !reader.byte(c1))
        return MC_E_INVALID_BUFFER;
    if (r1 >= PF_MAP_ROWS || c0 >= PF_MAP_COLUMNS || c1 >= PF_MAP_COLUMNS)
        return MC_E_INTERNAL;
    set_cells(map, r0, c0, c1);

    bit_reader bits(reader);
    int start = c0, end = c1;
    for (int row = r0 + 1; row <= r1; ++row) {
        int s;
        if (!read_relative(bits, start, s))
            return MC_E_INVALID_BUFFER;
        if (s == kEmptyRow) {
            start = s;
            continue;
        }
        if (s < 0 || s >= PF_MAP_COLUMNS)
            return MC_E_INTERNAL;
        int e;
        if (!read_relative(bits, end, e))
            return MC_E_INVALID_BUFFER;
        if (e < 0 || e >= PF_MAP_COLUMNS)
            return MC_E_INTERNAL;
        set_cells(map, row, s, e);
        start = s;
        end = e;
    }
    return MC_OK;
}

size_t PF_intEncodeOccupancy(const uint8_t (&map)[PF_MAP_BYTES], uint8_t* out, ptrdiff_t space)
{
    row_span rows[PF_MAP_ROWS];
    int r0 = -1, r1 = -1;
    for (int r = 0; r < PF_MAP_ROWS; ++r) {
        rows[r] = span_of(map, r);
        if (rows[r].first >= 0) {
            if (r0 < 0)
                r0 = r;
            r1 = r;
        }
    }
    if (r0 < 0) {
        if (space < 1)
            return 0;
        out[0] = kEmptyMap;
        return 1;
    }
    if (space < 4)
        return 0;
    for (int step = 1; step <= kMaxRowStep; ++step) {
        bit_writer stream;
        if (!build_stream(rows, r0, r1, step, stream))
            continue;
        const size_t n = stream.bytes();
        if (n > kMaxStream || static_cast<ptrdiff_t>(n) > space - 4)
            continue;
        out[0] = static_cast<uint8_t>(r0);
        out[1] = static_cast<uint8_t>(r1);
        out[2] = static_cast<uint8_t>(rows[r0].first);
        out[3] = static_cast<uint8_t>(rows[r0].last);
        std::memcpy(out + 4, stream.data(), n);
        return 4 + n;
    }
    return 0;
}
