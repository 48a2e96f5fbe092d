#pragma once
// Where the feedback icon sits: a corner of the page view and the offset of the icon's centre
// from it, kept per browser kind in the setting "@lavatar_position::<frame class>" as the text
// "Q:<mode>:<dx>:<dy>".
#include <windows.h>

#include <cstdint>
#include <string>

// Corners of the page view: 0 upper left, 1 upper right, 2 lower left, 3 lower right.
struct placement_values_t {
    int32_t mode = 0;
    int32_t dx = 0;
    int32_t dy = 33;

    bool operator==(const placement_values_t& other) const
    {
        return mode == other.mode && dx == other.dx && dy == other.dy;
    }
};

struct iconposition_t {
    HWND target = nullptr;    // the tab window the icon belongs to
    HWND content = nullptr;   // cached page view; null until found
    int32_t mode = 0;
    int32_t dx = 0;
    int32_t dy = 33;
    std::wstring frame_class; // "IEFrame", or empty for a window of no browser: then no setting

    // Sets the target and its frame class, then loads the setting.
    void attach(HWND target_window);
    // Takes the stored values; an unreadable or empty setting leaves the values in use.
    void load();
    // Writes the values in use (nothing while the frame class is empty).
    void save() const;

    placement_values_t values() const { return { mode, dx, dy }; }
    void set_values(const placement_values_t& v);

    // "Q:m:dx:dy"; anything else, or a mode outside 0-3, gives 0, 0, 33.
    static placement_values_t parse(const std::wstring& text);
    static std::wstring format(const placement_values_t& v);
    // The setting's name for a frame class.
    static std::wstring setting_name(const std::wstring& frame_class);
};
