#pragma once
// The feedback icon's picture: one frame of the filmstrip (bitmap 114 of the plug-in module,
// 14 square frames stacked vertically, premultiplied once at load) pushed to the layered icon
// window with UpdateLayeredWindow at the placement computed from the page view.
#include "feedback/dib.h"
#include "feedback/icon_position.h"
#include "feedback/resource_strings.h"

#include <windows.h>

#include <cstdint>

class iconctl_t;

// The filmstrip picture and its rectangle {0, 0, width, height}.
struct filmstrip_t {
    dib_t picture;
    RECT rect = { 0, 0, 0, 0 };

    // Bitmap id of module as a 32-bit DIB, every colour premultiplied by its alpha
    // (floor(value x alpha / 255)). False when it does not load.
    bool load(HMODULE module, UINT id);
    // Side of the square frames: min(width, height); 0 when there is no picture.
    int32_t frame_side() const noexcept;
};

// The frame size of the icon, the same for every icon of the process once one is initialised.
SIZE feedback_frame_size() noexcept;

class drawing_t {
public:
    explicit drawing_t(iconctl_t& control) noexcept;
    ~drawing_t();
    drawing_t(const drawing_t&) = delete;
    drawing_t& operator=(const drawing_t&) = delete;

    // Loads the filmstrip, attaches the placement to the target (and writes it back at once),
    // sets the badge's hit rectangle, makes the icon window layered and one frame large.
    // Throws std::runtime_error("feedback image is missing") when there is no picture. The
    // picture is bitmap 114 of the plug-in module itself (the language resource file holds none).
    void init(HWND target, HWND icon_window, HMODULE picture_module = plugin_instance());
    // Chooses the frame for the sensor state and shows it at the computed position.
    void update_state(int32_t sensor_state) noexcept;
    // The screen point of the icon's upper-left corner; hidden when the page view is empty.
    POINT place(iconposition_t& placement, bool& hidden);
    // Stores the corner and offsets that a drag of the icon window left behind.
    void on_dragged(HWND icon_window, iconposition_t& placement);
    void on_dragged() { on_dragged(icon_window_, placement_); }

    iconposition_t& placement() noexcept { return placement_; }
    // The last composed frame (the icon's client size, premultiplied pixels).
    const dib_t& composed() const noexcept { return composed_; }
    // The frame drawn last; -1 before the first.
    int32_t last_frame() const noexcept { return last_frame_; }

private:
    bool compose(int32_t frame);

    HWND target_ = nullptr;
    HWND icon_window_ = nullptr;
    iconctl_t& control_;
    iconposition_t placement_;
    filmstrip_t filmstrip_;
    dib_t composed_;
    HDC memory_dc_ = nullptr;
    HBITMAP saved_bitmap_ = nullptr;
    int32_t last_frame_ = -1;
};
