#include "feedback/dib.h"

#include <cstdlib>
#include <cstring>

namespace {

// Larger pictures are refused before anything is allocated.
constexpr int32_t max_side = 16384;

// The screen's device context for the length of one call.
class screen_dc_t {
public:
    screen_dc_t() noexcept : dc_(GetDC(nullptr)) {}
    ~screen_dc_t()
    {
        if (dc_)
            ReleaseDC(nullptr, dc_);
    }
    screen_dc_t(const screen_dc_t&) = delete;
    screen_dc_t& operator=(const screen_dc_t&) = delete;
    HDC get() const noexcept { return dc_; }

private:
    HDC dc_;
};

} // namespace

dib_t::dib_t() noexcept = default;

dib_t::~dib_t()
{
    release();
}

int32_t dib_t::stride_for(int32_t width, int32_t bit_count) noexcept
{
    return ((bit_count * width) + 31) / 32 * 4;
}

int32_t dib_t::bytes_per_pixel_for(int32_t bit_count) noexcept
{
    switch (bit_count) {
    case 1:
    case 4:
    case 8:
        return 1;
    case 15:
    case 16:
        return 2;
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        return 0;
    }
}

int32_t dib_t::height() const noexcept
{
    return std::abs(info_.header.biHeight);
}

bool dib_t::valid() const noexcept
{
    return bits_ && width() != 0 && height() != 0 && bitmap_;
}

void dib_t::release() noexcept
{
    if (bitmap_ && owns_handle_)
        DeleteObject(bitmap_);
    bitmap_ = nullptr;
    owns_handle_ = true;
    bits_ = nullptr;
    stride_ = 0;
    bytes_per_pixel_ = 0;
    info_ = {};
    bottom_up_ = true;
}

bool dib_t::create(int32_t width, int32_t height, int32_t bit_count)
{
    if (valid() && this->width() == width && this->height() == height && info_.header.biBitCount == bit_count)
        return true;
    release();
    if (width <= 0 || height <= 0 || width > max_side || height > max_side || bytes_per_pixel_for(bit_count) == 0)
        return false;
    info_.header.biSize = sizeof(BITMAPINFOHEADER);
    info_.header.biWidth = width;
    info_.header.biHeight = height;   // bottom-up
    info_.header.biPlanes = 1;
    info_.header.biBitCount = static_cast<WORD>(bit_count);
    info_.header.biCompression = BI_RGB;
    void* bits = nullptr;
    screen_dc_t screen;
    bitmap_ = CreateDIBSection(screen.get(), reinterpret_cast<BITMAPINFO*>(&info_), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_ || !bits) {
        release();
        return false;
    }
    bits_ = static_cast<uint8_t*>(bits);
    stride_ = stride_for(width, bit_count);
    bytes_per_pixel_ = bytes_per_pixel_for(bit_count);
    bottom_up_ = true;
    return true;
}

bool dib_t::copy_from_packed(const void* packed, std::size_t bytes)
{
    release();
    if (!packed || bytes < sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER header;
    std::memcpy(&header, packed, sizeof(header));
    const int32_t bit_count = header.biBitCount;
    const int32_t width = header.biWidth;
    const int32_t rows = header.biHeight == INT32_MIN ? 0 : std::abs(header.biHeight);
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > bytes || header.biPlanes != 1 || width <= 0
        || rows == 0 || width > max_side || rows > max_side || bytes_per_pixel_for(bit_count) == 0
        || bit_count == 15)
        return false;
    const bool bitfields = header.biCompression == BI_BITFIELDS && (bit_count == 16 || bit_count == 32);
    if (header.biCompression != BI_RGB && !bitfields)
        return false;
    uint64_t colours = header.biClrUsed;
    if (bit_count <= 8 && colours == 0)
        colours = 1u << bit_count;
    if (colours > 256)
        return false;
    const uint64_t masks = bitfields && header.biSize == sizeof(BITMAPINFOHEADER) ? 3 : 0;
    const uint64_t table_end = header.biSize + (masks + colours) * sizeof(RGBQUAD);
    const uint64_t source_stride = static_cast<uint64_t>(stride_for(width, bit_count));
    if (table_end + source_stride * rows > bytes)
        return false;

    if (!create(width, rows, 32))
        return false;
    const auto* source = static_cast<const uint8_t*>(packed) + table_end;
    const bool source_bottom_up = header.biHeight > 0;
    if (bit_count == 32 && header.biCompression == BI_RGB) {
        // Byte for byte, so the alpha channel survives (GDI's conversion may drop it).
        for (int32_t y = 0; y < rows; ++y) {
            const int32_t source_row = source_bottom_up ? rows - 1 - y : y;
            std::memcpy(row(y), source + source_stride * source_row, static_cast<std::size_t>(width) * 4);
        }
        return true;
    }
    // GDI converts the other depths, through the packed DIB's own header and colour table.
    screen_dc_t screen;
    const int copied = SetDIBits(screen.get(), bitmap_, 0, static_cast<UINT>(rows), source,
                                 static_cast<const BITMAPINFO*>(packed), DIB_RGB_COLORS);
    if (copied != rows) {
        release();
        return false;
    }
    return true;
}

bool dib_t::load_resource(HMODULE module, UINT id)
{
    release();
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), reinterpret_cast<const wchar_t*>(RT_BITMAP));
    if (!found)
        return false;
    HGLOBAL loaded = LoadResource(module, found);
    const void* packed = loaded ? LockResource(loaded) : nullptr;
    return packed && copy_from_packed(packed, SizeofResource(module, found));
}

uint8_t* dib_t::row(int32_t y) noexcept
{
    if (!bits_ || y < 0 || y >= height())
        return nullptr;
    const int32_t memory_row = bottom_up_ ? height() - 1 - y : y;
    return bits_ + static_cast<std::size_t>(stride_) * memory_row;
}

const uint8_t* dib_t::row(int32_t y) const noexcept
{
    return const_cast<dib_t*>(this)->row(y);
}
