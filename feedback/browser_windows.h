#pragma once
// The browser's windows as the feedback icon sees them: the frame "IEFrame", the tab
// "TabWindowClass", and the page view "Internet Explorer_Server" inside "Shell DocObject View".
#include <windows.h>

#include <string>

#include "support/name_tables.h"  // get_class_name

struct iconposition_t;

// The window finder's own copy of the browser-version flag (is_ie8), set while the library
// loads; tab windows count as browser windows only while it is set.
extern bool g_fWindowFinderIsIE8;

// A tab window (with the flag set) or a frame window, or a window with a frame among its
// direct children.
bool is_browser_window(HWND window);

// The window, or one of its ancestors up to the first top-level window, is a tool-bar band
// ("BaseBar" or "ReBarWindow32").
bool is_toolbar_window(HWND window);

// The window itself or its nearest ancestor of that class, climbing while windows have WS_CHILD
// and also testing the first one without it; null when there is none.
HWND find_ancestor_by_class(HWND window, const wchar_t* class_name);

// The page view under the placement's target (cached in the placement while it exists): the
// first visible "Internet Explorer_Server" whose parent is a "Shell DocObject View" and which
// is no tool-bar band. The target itself when there is none yet (searched again next time).
HWND find_content_window(iconposition_t& placement);
