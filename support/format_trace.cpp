#include "support/format_trace.h"

#include "support/format_text.h"
#include "trace/trace.h"

namespace {

template <class... Args>
void trace_formatted(const wchar_t* format, const Args&... args) noexcept
{
    if (!trace_is_on())
        return;
    try {
        trace_wtext(wsformat(format, args...).c_str());
    } catch (...) {
        // Trace calls never throw; a line that could not be built is dropped.
    }
}

bool switched_on(const bool* enabled) { return enabled && *enabled; }

}  // namespace

void trace_rect(int32_t x, int32_t y, int32_t width, int32_t height) noexcept
{
    trace_formatted(L"rect x=%d, y=%d, w=%d, h=%d", x, y, width, height);
}

void trace_finger_animation(const wchar_t* sensor_state, int32_t scan_quality) noexcept
{
    trace_formatted(L"'`I03`'finger animation: sensorstate: %s, scanquality = %d", sensor_state, scan_quality);
}

void tracef_wstr(const wchar_t* format, const wchar_t* text) noexcept { trace_formatted(format, text); }

void tracef_if_wstr(const bool* enabled, const wchar_t* format, const wchar_t* text) noexcept
{
    if (switched_on(enabled))
        trace_formatted(format, text);
}

void tracef_if_int(const bool* enabled, const wchar_t* format, int32_t value) noexcept
{
    if (switched_on(enabled))
        trace_formatted(format, value);
}

void tracef_if_int_wstr(const bool* enabled, const wchar_t* format, bool flag, const wchar_t* text) noexcept
{
    if (switched_on(enabled))
        trace_formatted(format, static_cast<int32_t>(flag ? 1 : 0), text);
}
