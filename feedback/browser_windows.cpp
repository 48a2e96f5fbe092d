#include "feedback/browser_windows.h"

#include "feedback/browser_version.h"
#include "feedback/icon_position.h"
#include "support/com/init_order.h"

namespace {

constexpr wchar_t frame_class[] = L"IEFrame";
constexpr wchar_t tab_class[] = L"TabWindowClass";
constexpr wchar_t page_view_class[] = L"Internet Explorer_Server";
constexpr wchar_t page_view_host_class[] = L"Shell DocObject View";


bool has_class(HWND window, const wchar_t* name)
{
    return get_class_name(window) == name;
}

bool is_child(HWND window)
{
    return (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0;
}

bool is_page_view(HWND window)
{
    return has_class(window, page_view_class) && has_class(GetParent(window), page_view_host_class)
        && IsWindowVisible(window) && !is_toolbar_window(window);
}

BOOL CALLBACK take_first_page_view(HWND window, LPARAM found) noexcept
{
    try {
        if (!is_page_view(window))
            return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    } catch (...) {
        return TRUE;
    }
}

} // namespace

bool g_fWindowFinderIsIE8 = false;

namespace {

// g_fWindowFinderIsIE8 := is_ie8(), once while the library loads.
struct window_finder_flag_initialiser {
    window_finder_flag_initialiser() noexcept { g_fWindowFinderIsIE8 = is_ie8(); }
};
window_finder_flag_initialiser s_window_finder_flag HV_INIT_STEP(HV_STEP_WINDOWFINDER_IE8);

} // namespace

bool is_browser_window(HWND window)
{
    const std::wstring name = get_class_name(window);
    if ((g_fWindowFinderIsIE8 && name == tab_class) || name == frame_class)
        return true;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (has_class(child, frame_class))
            return true;
    }
    return false;
}

bool is_toolbar_window(HWND window)
{
    // Only child windows are tested: a band is never a top-level window.
    for (HWND current = window; current && IsWindow(current) && is_child(current); current = GetParent(current)) {
        const std::wstring name = get_class_name(current);
        if (name == L"BaseBar" || name == L"ReBarWindow32")
            return true;
    }
    return false;
}

HWND find_ancestor_by_class(HWND window, const wchar_t* class_name)
{
    for (HWND current = window; current; current = GetParent(current)) {
        if (has_class(current, class_name))
            return current;
        if (!is_child(current))
            break;
    }
    return nullptr;
}

HWND find_content_window(iconposition_t& placement)
{
    if (placement.content && IsWindow(placement.content))
        return placement.content;
    HWND found = nullptr;
    if (is_browser_window(placement.target))
        EnumChildWindows(placement.target, &take_first_page_view, reinterpret_cast<LPARAM>(&found));
    placement.content = found;
    return found ? found : placement.target;
}
