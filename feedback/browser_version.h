#pragma once
// The browser's version as the plug-in tests it: Internet Explorer 8 or later.
#include <windows.h>

// The major number of a version text such as "8.0.6001.18702": the text before the first full
// stop, read as decimal, hexadecimal (0x) or octal (leading 0). 0 when it holds no number.
long browser_major_from_text(const wchar_t* version) noexcept;

// The major number from the string value "Version" (at most 50 characters) of a key; 7 when the
// key or the value is missing, unreadable or empty.
long browser_major_version(HKEY root, const wchar_t* subkey) noexcept;

// Major version of HKLM "SOFTWARE\Microsoft\Internet Explorer" is 8 or more.
bool is_ie8() noexcept;
