#pragma once
// The URL of a document, and the trace line that names a document. A traced URL never shows
// its query or fragment: they carry what forms sent.
#include <windows.h>
#include <mshtml.h>

#include <string>

// The document's URL; empty when it cannot be read (the failure traced).
std::wstring getURL(IHTMLDocument2* document) noexcept;

// Traces "<prefix>[<pointer>].<URL>" with the URL cut at its query or fragment, or
// "<prefix>[<pointer>].empty URL".
void trace_document(const char* prefix, IHTMLDocument2* document) noexcept;
