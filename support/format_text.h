// Texts made with the formatters of support/format.h: a string stream, one format, the
// arguments in the order of its conversions.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include <windows.h>

#include "support/format.h"

// Any format with any arguments, wide and narrow.
template <class... Args>
std::wstring wsformat(const wchar_t* format, const Args&... args)
{
    std::wostringstream out;
    wformat_t formatter(format, out);
    (formatter.feed(format_arg_t(args)), ...);
    return out.str();
}

template <class... Args>
std::string sformat(const char* format, const Args&... args)
{
    std::ostringstream out;
    format_t formatter(format, out);
    (formatter.feed(format_arg_t(args)), ...);
    return out.str();
}

// The text before the first conversion, with "%%" made '%'.
std::wstring wsformat0(const wchar_t* format);
// One 32-bit integer ("unknown[%x]", "%04x", "[%x]", "%08X" ...).
std::wstring wsformat_int(const wchar_t* format, int32_t value);
// One wide string.
std::wstring wsformat_wstr(const wchar_t* format, const wchar_t* text);
std::wstring wsformat_wstr(const wchar_t* format, const std::wstring& text);
// "Q:%d:%d:%d": the saved placement of the feedback icon.
std::wstring make_position_text(int32_t first, int32_t second, int32_t third);
// "--1-- ff::wndproc %hs" with the text of a standard exception.
std::wstring wsformat_wndproc_line(const char* text);
// "%p '%s' %s": window handle, window text, class name.
std::wstring wsformat_window(HWND window, const wchar_t* text, const wchar_t* class_name);
