// The reader of the agent's URL lookup cache "HV_TAV_LOOKUP_CACHE": for a page URL, the manifest
// files that may apply to the URL's domain. The agent owns and writes the section; the plug-in
// maps it read-only for one lookup and trusts nothing in it: every offset, index and string is
// checked against the view's real size, and a chain ends after as many entries as the view can
// hold. A section that breaks these rules gives no files and a trace. Hits point into the view,
// and each string's end is found once however many entries name it, so a lookup costs time and
// memory linear in the section.
//
// Layout: 128 bucket heads (u32 offsets) at 0x228, the path table (u32 offsets) at 0x554, and
// entries of 17 bytes anywhere {u32 key, u32 path index, u32 name, u8 alien, u32 next}.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The manifest paths for the URL's domain, one per line ("alien|" in front of a foreign one),
// no line feed at the end; empty when nothing applies or the agent is not running.
std::wstring cached_url(const std::wstring& url);

// --- the steps of a lookup ---

// The bucket of a UTF-8 key: 10000 with every byte XORed in, the low seven bits.
uint32_t lookupcache_hash(std::string_view key) noexcept;

// One matching entry, its strings inside the view (valid while it is mapped).
struct lookupcache_hit {
    std::string_view key;
    std::string_view path;
    std::string_view name;
    bool alien = false;
};

// A view of the section: its bytes and the size the system reports for them.
struct lookupcache_view {
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
};

// Walks one chain from the entry at `head` and collects the entries whose key is `key` (every
// entry for an empty key). False, with the hits cleared and a trace, when the section is bad.
// An entry whose path or name is longer than Windows' longest path (32,767 UTF-16 units) names
// no file: it is skipped, and the skipped entries are traced.
bool lookupcache_collect(const lookupcache_view& view, uint32_t head, std::string_view key,
                         std::vector<lookupcache_hit>& hits);

// The hits as lines: path and name, "alien|" first for a foreign manifest. A line that was
// already added is not added again, nor is a plain line whose foreign twin came before it.
// The lines stop, traced, at 1,000 or once 4 MiB of line text have been gone through.
std::string lookupcache_join(const std::vector<lookupcache_hit>& hits);

// Steps 4 to 6 over a view: the joined UTF-8 lines for the key.
std::string lookupcache_lookup(const lookupcache_view& view, std::string_view key);
