// Device-independent bitmaps from packed DIBs, and the filmstrip of the plug-in's resources.
#include "feedback/dib.h"
#include "feedback/drawing.h"
#include "feedback/resources/resource_ids.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(Dib, StrideAndBytesPerPixel)
{
    struct { int32_t bits, width, stride, bytes; } cases[] = {
        { 1, 1, 4, 1 },    { 1, 33, 8, 1 },   { 4, 9, 8, 1 },     { 8, 5, 8, 1 },  { 15, 3, 8, 2 },
        { 16, 3, 8, 2 },   { 24, 5, 16, 3 },  { 32, 66, 264, 4 }, { 2, 10, 4, 0 }, { 0, 10, 0, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.stride, dib_t::stride_for(c.width, c.bits)) << c.bits << " x " << c.width;
        EXPECT_EQ(c.bytes, dib_t::bytes_per_pixel_for(c.bits)) << c.bits;
    }
}

TEST(Dib, CreateKeepsASectionOfTheSameSize)
{
    dib_t dib;
    EXPECT_FALSE(dib.valid());
    ASSERT_TRUE(dib.create(66, 66, 32));
    EXPECT_TRUE(dib.valid());
    EXPECT_EQ(264, dib.stride());
    HBITMAP first = dib.handle();
    ASSERT_TRUE(dib.create(66, 66, 32));
    EXPECT_EQ(first, dib.handle());
    ASSERT_TRUE(dib.create(10, 20, 32));
    EXPECT_EQ(10, dib.width());
    EXPECT_EQ(20, dib.height());
    EXPECT_FALSE(dib.create(0, 20, 32));
    EXPECT_FALSE(dib.valid());
    EXPECT_FALSE(dib.create(10, 20, 7));
    EXPECT_EQ(nullptr, dib.row(0));
}

// A packed DIB: header, colour table, rows.
std::vector<uint8_t> packed_dib(int32_t width, int32_t height, int bits, const std::vector<RGBQUAD>& colours,
                                const std::vector<uint8_t>& rows)
{
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biCompression = BI_RGB;
    header.biClrUsed = static_cast<DWORD>(colours.size());
    std::vector<uint8_t> bytes(sizeof(header));
    std::memcpy(bytes.data(), &header, sizeof(header));
    for (const RGBQUAD& c : colours)
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&c), reinterpret_cast<const uint8_t*>(&c) + 4);
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return bytes;
}

uint32_t pixel(const dib_t& dib, int x, int y)
{
    uint32_t value;
    std::memcpy(&value, dib.row(y) + 4 * x, 4);
    return value;
}

TEST(Dib, ThirtyTwoBitSourceKeepsItsAlphaAndRowOrder)
{
    // Bottom-up: the first row in memory is the bottom one.
    const std::vector<uint8_t> rows = { 1, 2, 3, 4, 5, 6, 7, 8,           // bottom
                                        9, 10, 11, 12, 13, 14, 15, 16 };  // top
    dib_t dib;
    const auto bottom_up = packed_dib(2, 2, 32, {}, rows);
    ASSERT_TRUE(dib.copy_from_packed(bottom_up.data(), bottom_up.size()));
    EXPECT_EQ(0x0C0B0A09u, pixel(dib, 0, 0));
    EXPECT_EQ(0x08070605u, pixel(dib, 1, 1));
    const auto top_down = packed_dib(2, -2, 32, {}, rows);
    ASSERT_TRUE(dib.copy_from_packed(top_down.data(), top_down.size()));
    EXPECT_EQ(0x04030201u, pixel(dib, 0, 0));
}

TEST(Dib, PaletteSourceGoesThroughItsColourTable)
{
    const std::vector<RGBQUAD> colours = { { 0x10, 0x20, 0x30, 0 }, { 0xA0, 0xB0, 0xC0, 0 } };
    // 2 x 1 pixels, 8 bits: indices 1 and 0, the row padded to 4 bytes.
    const auto bytes = packed_dib(2, 1, 8, colours, { 1, 0, 0, 0 });
    dib_t dib;
    ASSERT_TRUE(dib.copy_from_packed(bytes.data(), bytes.size()));
    EXPECT_EQ(0x00C0B0A0u, pixel(dib, 0, 0) & 0x00FFFFFF);
    EXPECT_EQ(0x00302010u, pixel(dib, 1, 0) & 0x00FFFFFF);
}

TEST(Dib, PackedDibsThatDoNotFitAreRefused)
{
    const std::vector<uint8_t> rows(16, 0xAA);
    auto header_of = [](std::vector<uint8_t>& bytes) { return reinterpret_cast<BITMAPINFOHEADER*>(bytes.data()); };
    struct refusal {
        const char* what;
        void (*spoil)(BITMAPINFOHEADER&);
        std::size_t cut;
    };
    const refusal cases[] = {
        { "rows cut short", [](BITMAPINFOHEADER&) {}, 1 },
        { "height beyond the bytes", [](BITMAPINFOHEADER& h) { h.biHeight = 3; }, 0 },
        { "huge width", [](BITMAPINFOHEADER& h) { h.biWidth = 0x40000000; }, 0 },
        { "zero width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }, 0 },
        { "most negative height", [](BITMAPINFOHEADER& h) { h.biHeight = INT32_MIN; }, 0 },
        { "header size beyond the bytes", [](BITMAPINFOHEADER& h) { h.biSize = 4096; }, 0 },
        { "short header size", [](BITMAPINFOHEADER& h) { h.biSize = 12; }, 0 },
        { "compressed", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }, 0 },
        { "two planes", [](BITMAPINFOHEADER& h) { h.biPlanes = 2; }, 0 },
        { "unknown depth", [](BITMAPINFOHEADER& h) { h.biBitCount = 7; }, 0 },
        { "colour table beyond the bytes", [](BITMAPINFOHEADER& h) { h.biClrUsed = 200; }, 0 },
        { "too many colours", [](BITMAPINFOHEADER& h) { h.biClrUsed = 300; }, 0 },
    };
    for (const refusal& c : cases) {
        auto bytes = packed_dib(2, 2, 32, {}, rows);
        c.spoil(*header_of(bytes));
        dib_t dib;
        EXPECT_FALSE(dib.copy_from_packed(bytes.data(), bytes.size() - c.cut)) << c.what;
        EXPECT_FALSE(dib.valid()) << c.what;
    }
    dib_t dib;
    EXPECT_FALSE(dib.copy_from_packed(nullptr, 100));
    const auto bytes = packed_dib(2, 2, 32, {}, rows);
    EXPECT_FALSE(dib.copy_from_packed(bytes.data(), sizeof(BITMAPINFOHEADER) - 1));
    EXPECT_FALSE(dib.load_resource(GetModuleHandleW(nullptr), 999));
}

// The filmstrip as it lies in the test program's resources, straight from the resource.
struct raw_filmstrip {
    BITMAPINFOHEADER header = {};
    const uint8_t* bits = nullptr;

    raw_filmstrip()
    {
        HMODULE self = GetModuleHandleW(nullptr);
        HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(IDB_FEEDBACK_FILMSTRIP), RT_BITMAP);
        const auto* data = found ? static_cast<const uint8_t*>(LockResource(LoadResource(self, found))) : nullptr;
        if (!data)
            return;
        std::memcpy(&header, data, sizeof(header));
        bits = data + header.biSize;
    }
    // Straight (b, g, r, a) of pixel (x, y), y counted from the top.
    const uint8_t* at(int x, int y) const { return bits + (header.biHeight - 1 - y) * header.biWidth * 4 + x * 4; }
};

TEST(Filmstrip, IsFourteenFramesOf66PixelsWithStraightAlpha)
{
    raw_filmstrip raw;
    ASSERT_NE(nullptr, raw.bits);
    EXPECT_EQ(66, raw.header.biWidth);
    EXPECT_EQ(924, raw.header.biHeight);   // positive: bottom-up
    EXPECT_EQ(32, raw.header.biBitCount);
    EXPECT_EQ(static_cast<DWORD>(BI_RGB), raw.header.biCompression);

    filmstrip_t filmstrip;
    ASSERT_TRUE(filmstrip.load(GetModuleHandleW(nullptr), IDB_FEEDBACK_FILMSTRIP));
    EXPECT_EQ(66, filmstrip.frame_side());
    EXPECT_EQ(924, filmstrip.rect.bottom);
    // Every pixel premultiplied: floor(value x alpha / 255), alpha unchanged.
    int translucent = 0;
    for (int y = 0; y < 924; ++y) {
        for (int x = 0; x < 66; ++x) {
            const uint8_t* straight = raw.at(x, y);
            const uint8_t* loaded = filmstrip.picture.row(y) + 4 * x;
            ASSERT_EQ(straight[3], loaded[3]) << x << "," << y;
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(straight[c] * straight[3] / 255, loaded[c]) << x << "," << y << " channel " << c;
            translucent += straight[3] > 0 && straight[3] < 255 ? 1 : 0;
        }
    }
    EXPECT_GT(translucent, 14 * 50) << "smooth edges on every frame";
}

TEST(Filmstrip, FramesShowTheirTileBadgeAndPlusSign)
{
    raw_filmstrip raw;
    ASSERT_NE(nullptr, raw.bits);
    enum badge_t { none, question, check, dark_arrow, light_arrow };
    struct { bool blue; bool plus; badge_t badge; } frames[14] = {
        { false, false, none },     { false, false, question }, { false, false, check },
        { true, false, question },  { true, false, check },     { true, false, dark_arrow },
        { true, false, light_arrow }, { false, true, none },    { false, true, question },
        { false, true, check },     { true, true, question },   { true, true, check },
        { true, true, dark_arrow }, { true, true, light_arrow },
    };
    for (int n = 0; n < 14; ++n) {
        const int top = 66 * n;
        // The tile's colour inside it, away from the print, badge and plus sign.
        const uint8_t* tile = raw.at(50, top + 8);
        EXPECT_EQ(255, tile[3]) << n;
        if (frames[n].blue)
            EXPECT_GT(tile[0], tile[2] + 60) << "blue tile, frame " << n;
        else
            EXPECT_LT(std::abs(tile[0] - tile[2]), 20) << "grey tile, frame " << n;
        // The plus sign's centre, on the tile's upper-left corner, is white on the marked frames.
        const uint8_t* plus = raw.at(12, top + 12);
        EXPECT_EQ(frames[n].plus, plus[0] > 240 && plus[1] > 240 && plus[2] > 240) << "plus sign, frame " << n;
        // The badge's rim right of the tile, inside the hit rectangle {31, 31, 62, 63}, is opaque
        // only with a badge.
        const uint8_t* rim = raw.at(60, top + 47);
        EXPECT_EQ(frames[n].badge != none, rim[3] == 255) << "badge, frame " << n;
        // Its fill colour (inside the rim, clear of the glyphs).
        const uint8_t* fill = raw.at(36, top + 47);
        switch (frames[n].badge) {
        case question:
            EXPECT_TRUE(fill[2] > 200 && fill[0] < 60) << "orange, frame " << n;
            break;
        case check:
            EXPECT_TRUE(fill[1] > fill[2] + 60 && fill[1] > fill[0] + 60) << "green, frame " << n;
            break;
        case dark_arrow:
            EXPECT_TRUE(fill[0] > fill[2] + 60 && fill[0] < 160) << "dark blue, frame " << n;
            break;
        case light_arrow:
            EXPECT_TRUE(fill[0] > 200 && fill[2] < 120) << "light blue, frame " << n;
            break;
        case none:
            break;
        }
    }
    // Outside the tile and the badge the picture is clear.
    EXPECT_EQ(0, raw.at(64, 1)[3]);
    EXPECT_EQ(0, raw.at(0, 65 + 66 * 13)[3]);
}

}  // namespace
