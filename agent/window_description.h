#pragma once
// A window for traces: "%p '%s' %s" (handle, text, class), cut to 45 characters with " ..."
// after it when longer; "INVALID_WINDOW" for a missing window. UTF-8.
#include <string>

#include <windows.h>

namespace ffagent {

std::string window_for_trace(HWND window);

}  // namespace ffagent
