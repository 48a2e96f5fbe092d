#pragma once
// Windows as trace lines show them.
#include <windows.h>

#include <string>

// "INVALID_WINDOW" for a null or destroyed window, else "%p '%s' %s": handle, window text and
// class name.
std::wstring window_description(HWND window);
