// Reads manifest XML with expat: a fixed tree of expected elements, each copying its
// attributes into the record tree. Unknown elements (with everything inside them) and
// unknown attributes are skipped.
#pragma once

#include "manifest/limits.h"
#include "manifest/manifest.h"

#include <cstddef>
#include <cstdint>
#include <string>

// What the element handlers work on during one parse.
struct handler_context_t {
    manifest_t* manifest = nullptr;
    process_t* process = nullptr;   // current "process" entry
    wndclass_t* wndclass = nullptr; // current "class" entry
};

// Runs expat over the bytes. Raises std::runtime_error with the text
// "<message> at line <n> [<column>].\n" for malformed or refused XML (a document that ends
// early included, and one that goes past the bounds of manifest/limits.h); exceptions of the
// handlers pass through once expat has returned. A text longer than k_max_manifest_bytes is
// refused before it is parsed.
void load_stream(const char* bytes, size_t length, handler_context_t& context);

// The error text of a manifest of `length` bytes, more than k_max_manifest_bytes.
std::string too_long_message(uint64_t length);
