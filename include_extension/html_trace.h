#pragma once
// Page elements as trace texts. A password control never shows its value: it is described by
// its tag, name and id instead of its outer HTML.
#include <windows.h>
#include <mshtml.h>

#include <string>

// The outer HTML of an element for a trace line; empty for null or when it cannot be read.
std::wstring outer_html_for_trace(IHTMLElement* element);
