// Names of platform numbers for trace lines: window messages, browser and page event dispatch
// identifiers, window-activation states, window-position flags and windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <windows.h>

struct message_name_t {
    uint32_t number;
    const char* name;
};
// Sorted by number, each number once: the messages 0x0000 to 0x03FF that have a name.
extern const message_name_t message_names[];
extern const std::size_t message_name_count;

struct dispatch_event_name_t {
    int32_t id;
    const wchar_t* name;
};
// Browser events, then window events, then document events; the first row of an identifier wins.
extern const dispatch_event_name_t dispatch_event_names[];
extern const std::size_t dispatch_event_name_count;

// A registered message (0xC000 to 0xFFFF) by its registered name, else the table's name, else
// the number in four (or more) lower-case hexadecimal digits.
std::wstring message_name(uint32_t message);
// The table's name, or the number in hexadecimal.
std::wstring message_name_std(uint32_t message);
// The registered name of 0xC000 to 0xFFFF; empty when there is none.
std::wstring registered_message_name(uint32_t message);
// The event's constant name, or "UNEXPECTED_0x<hex>".
std::wstring dispid_name(int32_t id);
// The first parameter of WM_ACTIVATE: "WA_ACTIVE|MINIMIZED[1]", "WA_INACTIVE|NON-MINIMIZED".
std::wstring describe_wa_state(uint32_t state);
// The flags of a WINDOWPOS: "SWP_NOSIZE|SWP_NOMOVE", with " bits are left <hex>" for the rest.
std::wstring describe_swp_flags(uint32_t flags);
// "<handle> '<text>' <class>", or "INVALID_WINDOW".
std::wstring describe_window(HWND window);
// The window's text; empty for a null window or an empty text.
std::wstring get_window_text(HWND window);
// The platform's class name (at most 260 characters); empty for a null window or when it
// cannot be read.
std::wstring get_class_name(HWND window);
