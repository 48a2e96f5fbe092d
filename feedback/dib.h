#pragma once
// A device-independent bitmap section and the pixel rows behind it.
#include <windows.h>

#include <cstddef>
#include <cstdint>

class dib_t {
public:
    dib_t() noexcept;
    ~dib_t();
    dib_t(const dib_t&) = delete;
    dib_t& operator=(const dib_t&) = delete;

    // A bottom-up DIB section of that size and bit count; an existing one of the same size and
    // bit count is kept. False (and empty) when it cannot be made.
    bool create(int32_t width, int32_t height, int32_t bit_count);
    // A 32-bit DIB section of the packed DIB's size holding its pixels (a 32-bit source keeps its
    // alpha; fewer bits go through the colour table). The header, colour table and pixel rows are
    // checked against bytes first; false (and empty) when they do not fit.
    bool copy_from_packed(const void* packed, std::size_t bytes);
    // copy_from_packed of bitmap resource id of module.
    bool load_resource(HMODULE module, UINT id);
    void release() noexcept;

    // Has bits, a non-zero width and height and a handle.
    bool valid() const noexcept;
    HBITMAP handle() const noexcept { return bitmap_; }
    int32_t width() const noexcept { return info_.header.biWidth; }
    int32_t height() const noexcept;
    int32_t stride() const noexcept { return stride_; }
    int32_t bytes_per_pixel() const noexcept { return bytes_per_pixel_; }
    // Row y counted from the top of the picture; null outside it.
    uint8_t* row(int32_t y) noexcept;
    const uint8_t* row(int32_t y) const noexcept;

    // Row stride in bytes of a DIB: ((bits x width) + 31) / 32 x 4.
    static int32_t stride_for(int32_t width, int32_t bit_count) noexcept;
    // 1 for 1, 4 and 8 bits, 2 for 15 and 16, 3 for 24, 4 for 32, else 0.
    static int32_t bytes_per_pixel_for(int32_t bit_count) noexcept;

private:
    struct info_t {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    };

    HBITMAP bitmap_ = nullptr;
    bool owns_handle_ = true;
    int32_t stride_ = 0;
    int32_t bytes_per_pixel_ = 0;
    info_t info_ = {};
    uint8_t* bits_ = nullptr;
    bool bottom_up_ = true;
};
