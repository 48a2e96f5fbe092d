#pragma once
// The mouse side of the feedback icon: hover over the badge, dragging, clicks and the context
// menu. It acts on nothing itself: it asks the owner (the tab's communication window) whether
// the page is trained and posts it the chosen commands.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class iconctl_t {
public:
    enum flag_t : uint8_t {
        flag_active = 0x01,          // the icon is shown for the active tab
        flag_leave_tracking = 0x02,  // a leave notification is requested
        flag_left_down = 0x04,       // left button down (dragging)
        flag_right_down = 0x08,      // right button down
        flag_menu_open = 0x10,
        flag_hover = 0x20,           // the cursor is inside the hit rectangle
        flag_trained = 0x40,         // the owner says the page is trained
    };

    struct menu_item_t {
        std::wstring text;
        uint32_t command = 0;
        bool checked = false;
    };

    void bind(HWND icon_window, HWND owner) noexcept;

    uint8_t flags() const noexcept { return flags_; }
    bool has(flag_t flag) const noexcept { return (flags_ & flag) != 0; }
    void set(flag_t flag, bool on) noexcept;

    // The badge, in icon-client pixels (left, top, right, bottom).
    void set_hit_rect(const RECT& rect) noexcept { hit_rect_ = rect; }
    const RECT& hit_rect() const noexcept { return hit_rect_; }

    // The name of the current page's site, used in one menu text.
    void set_site_name(const std::wstring& name) { site_name_ = name; }
    const std::wstring& site_name() const noexcept { return site_name_; }

    // Asks the owner ("HV_ICM_REQUEST" code 4) and keeps the answer in flag_trained.
    bool owner_trained() noexcept;
    // "HV_ICM_REQUEST" code 1 / code 2 sent to the icon window.
    void redraw_request() const noexcept;
    void dragged_request() const noexcept;

    // Mouse messages of the icon window while it is active (WM_MOUSEMOVE .. WM_RBUTTONUP,
    // WM_MOUSELEAVE); other messages are ignored. Points are icon-client coordinates.
    void on_mouse(UINT message, LPARAM lparam) noexcept;
    // The single-click path: the menu at that icon-client point, inside a mouse capture, then a
    // redraw request.
    void open_menu_at_click(POINT point) noexcept;

    // The icon-client point a drag keeps under the cursor.
    POINT grab_point() const noexcept { return grab_point_; }

    // Loads menu 303, edits its popup for the menu flags (icm_menu_flags of the owner: 0x01 page
    // trained, 0x02 enrolled fingers, 0x04 personal mode), puts the extra items on top, tracks it
    // at the screen point for menu_window and posts the chosen command to the owner. Returns
    // when the menu is closed.
    static void track_menu(HWND owner, POINT screen_point, HWND menu_window, uint32_t menu_flags,
                           const std::vector<menu_item_t>& extra_items, const std::wstring& site_name) noexcept;
    // The command that a menu item id stands for; 0 for an id of no command.
    static uint32_t menu_command(uint32_t item_id) noexcept;

private:
    // Hover: whether the cursor lies on the badge; a change is redrawn.
    void update_hover() noexcept;
    // Opens the menu when the icon-client point lies on the badge and no menu is open.
    void open_menu(POINT point) noexcept;
    void track_leave() noexcept;
    void cancel_leave_tracking() noexcept;
    // Releases the mouse capture when the icon window holds it.
    void release_capture() const noexcept;
    // The hit rectangle in screen coordinates.
    RECT hit_rect_on_screen() const noexcept;

    HWND icon_window_ = nullptr;
    HWND owner_ = nullptr;
    uint8_t flags_ = 0;
    POINT grab_point_ = { 0, 0 };
    RECT hit_rect_ = { 0, 0, 0, 0 };
    std::vector<menu_item_t> extra_items_;
    std::wstring site_name_;
};
