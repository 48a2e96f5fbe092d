#pragma once
// Balloon tips that point at the feedback icon: the training prompt (title and text) and the
// scan-quality hints (text only).
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

// One tracking tooltip in balloon style, made on the first show and kept for later ones. It
// belongs to its owner window and goes with it; one that outlives the owner goes with this.
class balloon_t {
public:
    balloon_t() noexcept = default;
    ~balloon_t();
    balloon_t(const balloon_t&) = delete;
    balloon_t& operator=(const balloon_t&) = delete;

    // The balloon's window under owner exists (made on the first call).
    bool create(HWND owner) noexcept;
    // Shows the balloon with its stem at that owner-client point.
    void show(POINT point) noexcept;
    // Hides the balloon when it is shown.
    void hide() noexcept;
    // Hides it when the mouse (the lParam of the owner's WM_MOUSEMOVE) has left the box around
    // the remembered position.
    void autohide(LPARAM mouse_position) noexcept;

    bool shown() const noexcept { return shown_; }
    HWND owner() const noexcept { return owner_; }
    HWND tooltip() const noexcept { return tooltip_; }
    // The mouse position the balloon keeps the box around (owner-client coordinates).
    POINT last_mouse() const noexcept { return { last_x_, last_y_ }; }

    std::wstring title;
    std::wstring text;
    int32_t icon_kind = 1;   // the title's information icon (TTI_INFO)

private:
    HWND tooltip_ = nullptr;
    HWND owner_ = nullptr;
    bool shown_ = false;
    int32_t last_x_ = 0;
    int32_t last_y_ = 0;
};

namespace balloons {

// The balloon of holder (made on first use, else hidden first) under the middle of the owner's
// client area, with that title (may be empty) and text. An owner that is no window or an empty
// text is refused and leaves the balloon as it was.
void show(std::unique_ptr<balloon_t>& holder, HWND owner, const std::wstring& title, const std::wstring& text);
// Title and text from string resources.
void show_by_id(std::unique_ptr<balloon_t>& holder, HWND owner, UINT title_id, UINT text_id);
// Text only.
void show_by_id(std::unique_ptr<balloon_t>& holder, HWND owner, UINT text_id);

} // namespace balloons
