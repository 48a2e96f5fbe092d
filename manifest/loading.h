// Loading manifests from files and from texts. A load starts from an empty manifest, parses,
// then normalises; whatever fails leaves the manifest empty.
#pragma once

#include "manifest/manifest.h"

#include <string>

// path may begin with "alien|". Raises errors::fileload_error (1 no such file, 2 cannot be
// mapped) with the path without prefix, or std::runtime_error with the parse error text; a
// file larger than k_max_manifest_bytes is refused for its size before it is mapped.
void loadM_properly(const std::wstring& path, manifest_t& manifest);

// Parses the UTF-8 text; name (which may begin with "alien|") gives the alien flag and the
// manifest's path. Raises std::runtime_error for malformed XML.
void loadM_properlyS(const std::wstring& name, const std::string& text, manifest_t& manifest);

// The same loads with every exception caught and traced; true on success.
bool load_manifest_file(const std::wstring& path, manifest_t& manifest);
bool load_manifest_string(const std::string& text, const std::wstring& name, manifest_t& manifest);
