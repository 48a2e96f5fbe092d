// The agent's URL lookup cache, a section of fuzzed bytes that another process owns. A page of
// the domain "bank.example" is looked up as the plug-in does it (through the section's real
// view size), and so is the chain of the empty key; every line comes out once, and the section's
// mapping and view are released after each lookup.
#include <set>
#include <string>
#include <vector>

#include "agent/channel_names.h"
#include "include_extension/lookup_cache.h"
#include "native_seam.h"
#include "targets/fuzz_check.h"

namespace {

void check_lines(const std::string& joined)
{
    std::set<std::string> seen;
    size_t start = 0;
    while (!joined.empty()) {
        const size_t end = joined.find('\n', start);
        const std::string line = joined.substr(start, end == std::string::npos ? std::string::npos : end - start);
        FUZZ_CHECK(seen.insert(line).second);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    native_seam::put_section(ffagent::lookup_cache_name, data, size);
    const std::wstring files = cached_url(L"https://login.bank.example/logon?next=/home");
    FUZZ_CHECK(native_seam::open_handles() == 0 && native_seam::open_views() == 0);

    const std::vector<uint8_t> view(data, data + size);
    const lookupcache_view cache{view.data(), static_cast<uint32_t>(view.size())};
    const std::string joined = lookupcache_lookup(cache, "bank.example");
    FUZZ_CHECK(files.empty() == joined.empty());
    check_lines(joined);
    check_lines(lookupcache_lookup(cache, ""));
    native_seam::remove_sections();
    return 0;
}
