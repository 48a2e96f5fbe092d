// Reads manifest XML with expat: a fixed tree of expected elements, each copying its
// attributes into the record tree. Unknown elements (with everything inside them) and
// unknown attributes are skipped.
#pragma once

#include "manifest/manifest.h"

#include <cstddef>

// What the element handlers work on during one parse.
struct handler_context_t {
    manifest_t* manifest = nullptr;
    process_t* process = nullptr;   // current "process" entry
    wndclass_t* wndclass = nullptr; // current "class" entry
};

// Inputs above this size are refused before parsing.
constexpr size_t k_max_manifest_bytes = 16u * 1024 * 1024;

// Runs expat over the bytes. Raises std::runtime_error with the text
// "<message> at line <n> [<column>].\n" for malformed or refused XML (a document that ends
// early included); exceptions of the handlers pass through once expat has returned.
void load_stream(const char* bytes, size_t length, handler_context_t& context);
