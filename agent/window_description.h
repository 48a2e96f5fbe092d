#pragma once
// A window for the communication window's traces: describe_window's text cut to 45 characters,
// with " ..." after it when longer. UTF-8.
#include <string>

#include <windows.h>

namespace ffagent {

std::string window_for_trace(HWND window);

}  // namespace ffagent
