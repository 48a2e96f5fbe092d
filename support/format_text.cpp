#include "support/format_text.h"

std::wstring wsformat0(const wchar_t* format) { return wsformat(format); }

std::wstring wsformat_int(const wchar_t* format, int32_t value) { return wsformat(format, value); }

std::wstring wsformat_wstr(const wchar_t* format, const wchar_t* text) { return wsformat(format, text); }

std::wstring wsformat_wstr(const wchar_t* format, const std::wstring& text) { return wsformat(format, text); }

std::wstring make_position_text(int32_t first, int32_t second, int32_t third)
{
    return wsformat(L"Q:%d:%d:%d", first, second, third);
}

std::wstring wsformat_wndproc_line(const char* text) { return wsformat(L"--1-- ff::wndproc %hs", text); }

std::wstring wsformat_window(HWND window, const wchar_t* text, const wchar_t* class_name)
{
    return wsformat(L"%p '%s' %s", static_cast<const void*>(window), text, class_name);
}
