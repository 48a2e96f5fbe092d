#pragma once
// Texts for the browser helper object's trace lines. No value that the user typed or a fill-in
// wrote ever shows: an input, text area or list is described by its tag (an input also by its
// type), name and id instead of its outer HTML, and so is an element that holds one (its outer
// HTML would show the value too).
#include <windows.h>
#include <exdisp.h>
#include <mshtml.h>

#include <cstdint>
#include <string>

// The outer HTML of an element for a trace line; empty for null or when it cannot be read.
std::wstring outer_html_for_trace(IHTMLElement* element);

// The URL that a browser shows; empty for null or when it cannot be read.
std::wstring browser_location(IWebBrowser2* browser);

// A pointer as the 32-bit number that "0x%X" shows.
inline unsigned pointer_value(const void* p) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)); }
