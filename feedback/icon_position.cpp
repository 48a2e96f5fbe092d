#include "feedback/icon_position.h"

#include "feedback/browser_windows.h"
#include "support/format_text.h"
#include "support/settings.h"
#include "support/settings_names.h"
#include "support/text.h"

#include <vector>

void iconposition_t::attach(HWND target_window)
{
    target = target_window;
    frame_class = is_browser_window(target_window) ? L"IEFrame" : L"";
    load();
}

void iconposition_t::load()
{
    if (frame_class.empty())
        return;
    const std::wstring text = settings_query_str(setting_name(frame_class));
    if (!text.empty())
        set_values(parse(text));
}

void iconposition_t::save() const
{
    if (!frame_class.empty())
        settings_set(setting_name(frame_class), format(values()));
}

void iconposition_t::set_values(const placement_values_t& v)
{
    mode = v.mode;
    dx = v.dx;
    dy = v.dy;
}

placement_values_t iconposition_t::parse(const std::wstring& text)
{
    placement_values_t result;
    const std::vector<std::wstring> parts = wsplit(text, L":");
    if (parts.size() == 4 && parts[0] == L"Q") {
        result.mode = wtext_to_int(parts[1]);
        result.dx = wtext_to_int(parts[2]);
        result.dy = wtext_to_int(parts[3]);
    }
    if (static_cast<uint32_t>(result.mode) > 3)
        result = placement_values_t();
    return result;
}

std::wstring iconposition_t::format(const placement_values_t& v)
{
    return make_position_text(v.mode, v.dx, v.dy);
}

std::wstring iconposition_t::setting_name(const std::wstring& frame_class)
{
    return settings_names::lavatar_position_prefix + frame_class;
}
