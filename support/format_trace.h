// Formatted 'U' trace lines. Each writes only while tracing is on; the flagged ones also only
// while the caller's switch (a boolean the caller keeps, null counts as off) is true.
// None of them throws.
#pragma once

#include <cstdint>

// "rect x=%d, y=%d, w=%d, h=%d"
void trace_rect(int32_t x, int32_t y, int32_t width, int32_t height) noexcept;
// The finger-animation line of the feedback icon, in trace colour 3.
void trace_finger_animation(const wchar_t* sensor_state, int32_t scan_quality) noexcept;
void tracef_wstr(const wchar_t* format, const wchar_t* text) noexcept;
void tracef_if_wstr(const bool* enabled, const wchar_t* format, const wchar_t* text) noexcept;
void tracef_if_int(const bool* enabled, const wchar_t* format, int32_t value) noexcept;
// The flag is fed as an integer (0 or 1).
void tracef_if_int_wstr(const bool* enabled, const wchar_t* format, bool flag, const wchar_t* text) noexcept;
