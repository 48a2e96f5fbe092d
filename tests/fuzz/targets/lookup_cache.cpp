// The agent's URL lookup cache, a section of fuzzed bytes that another process owns. A page of
// the domain "bank.example" is looked up as the plug-in does it (through the section's real
// view size), and so is the chain of the empty key. Every string a hit points at lies inside the
// section, the joined lines follow the rule as written (each line once, a plain line not after
// its foreign twin), and the section's mapping and view are released after each lookup.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "agent/channel_names.h"
#include "include_extension/lookup_cache.h"
#include "native_seam.h"
#include "support/text.h"
#include "targets/fuzz_check.h"

namespace {

bool inside(const lookupcache_view& view, std::string_view text)
{
    const auto* begin = reinterpret_cast<const uint8_t*>(text.data());
    return begin > view.bytes && begin + text.size() < view.bytes + view.size && begin[text.size()] == 0;
}

// The lines for a key, step by step as the reader's contract gives them.
std::string expected_lines(const lookupcache_view& view, std::string_view key)
{
    const uint32_t heads = 0x228;
    const uint32_t bucket = lookupcache_hash(key);
    if (view.size < heads + 4 * 128)
        return {};
    uint32_t head = 0;
    std::memcpy(&head, view.bytes + heads + 4 * bucket, 4);
    std::vector<lookupcache_hit> hits;
    if (head == 0 || !lookupcache_collect(view, head, key, hits))
        return {};
    std::string joined;
    std::set<std::string> added;
    for (const lookupcache_hit& hit : hits) {
        FUZZ_CHECK(inside(view, hit.key) && inside(view, hit.path) && inside(view, hit.name));
        FUZZ_CHECK(key.empty() || hit.key == key);
        const std::string line = (hit.alien ? "alien|" : "") + std::string(hit.path) + std::string(hit.name);
        if (added.count(line) || (!hit.alien && added.count("alien|" + line)))
            continue;
        joined += (joined.empty() ? "" : "\n") + line;
        added.insert(line);
    }
    return joined;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    native_seam::put_section(ffagent::lookup_cache_name, data, size);
    const std::wstring files = cached_url(L"https://login.bank.example/logon?next=/home");
    FUZZ_CHECK(native_seam::open_handles() == 0 && native_seam::open_views() == 0);
    native_seam::remove_sections();

    const std::vector<uint8_t> bytes(data, data + size);
    const lookupcache_view view{bytes.data(), static_cast<uint32_t>(bytes.size())};
    const std::string lines = expected_lines(view, "bank.example");
    FUZZ_CHECK(lookupcache_lookup(view, "bank.example") == lines);
    FUZZ_CHECK(files == utf8_to_wide(lines));
    FUZZ_CHECK(lookupcache_lookup(view, "") == expected_lines(view, ""));
    return 0;
}
