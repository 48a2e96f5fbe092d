// What one manifest may hold. A trained logon manifest has one or two forms of a handful of
// fields and at most a few process entries; the bounds lie far above that and keep a hostile
// text (the reader loads alien manifests on the tab's thread) from exhausting time or memory.
// The writer refuses to write what the reader would refuse to read.
#pragma once

#include <cstddef>

// Bytes of manifest text, from a file or from the agent.
constexpr size_t k_max_manifest_bytes = 16u * 1024 * 1024;
// Elements open at once; a manifest needs 7 ("caption" in the process map).
constexpr size_t k_max_manifest_depth = 64;
// "form" elements.
constexpr size_t k_max_manifest_forms = 1000;
// "field" elements, all forms together.
constexpr size_t k_max_manifest_fields = 10000;
// "process", "class" and "caption" elements together.
constexpr size_t k_max_manifest_process_entries = 1000;
