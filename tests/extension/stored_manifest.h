#pragma once
// A manifest file as the agent stores it, and the entry of the agent's lookup cache that names it
// for a domain.
#include "support/text.h"
#include "tests/extension/temp_file.h"
#include "tests/standins/agent/lookup_cache_image.h"

#include <string>

struct stored_manifest_t {
    stored_manifest_t(const std::string& text, const std::string& domain, bool alien) : file(text, L".xml")
    {
        const std::string path = wide_to_utf8(file.path());
        const size_t cut = path.find_last_of('\\') + 1;
        entry = { domain, path.substr(0, cut), path.substr(cut), alien };
    }
    temp_file file;
    agent_standin::cache_entry_t entry;
};
