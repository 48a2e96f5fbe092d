#include "include_extension/lookup_cache.h"

#include <cstring>
#include <unordered_set>

#include "agent/channel_names.h"
#include "agent/shared_section.h"
#include "manifest/url_split.h"
#include "support/text.h"
#include "trace/trace.h"

namespace {

constexpr uint32_t bucket_heads_offset = 0x228;
constexpr uint32_t bucket_count = 128;
constexpr uint32_t path_table_offset = 0x554;
constexpr uint32_t entry_size = 17;
constexpr char alien_prefix[] = "alien|";

// Each field is read once, so the agent changing the bytes meanwhile cannot move a check.
bool read_u32(const lookupcache_view& view, uint64_t offset, uint32_t& value) noexcept
{
    if (offset + 4 > view.size)
        return false;
    std::memcpy(&value, view.bytes + offset, 4);
    return true;
}

// A NUL-terminated string that starts at a non-zero offset and ends inside the view.
bool read_string(const lookupcache_view& view, uint32_t offset, std::string_view& text) noexcept
{
    if (offset == 0 || offset >= view.size)
        return false;
    const void* end = std::memchr(view.bytes + offset, 0, view.size - offset);
    if (!end)
        return false;
    text = std::string_view(reinterpret_cast<const char*>(view.bytes + offset),
                            static_cast<const uint8_t*>(end) - (view.bytes + offset));
    return true;
}

struct entry_t {
    uint32_t key = 0;
    uint32_t path_index = 0;
    uint32_t name = 0;
    uint8_t alien = 0;
    uint32_t next = 0;
};

bool read_entry(const lookupcache_view& view, uint32_t offset, entry_t& entry) noexcept
{
    if (static_cast<uint64_t>(offset) + entry_size > view.size)
        return false;
    const uint8_t* bytes = view.bytes + offset;
    std::memcpy(&entry.key, bytes, 4);
    std::memcpy(&entry.path_index, bytes + 4, 4);
    std::memcpy(&entry.name, bytes + 8, 4);
    entry.alien = bytes[12];
    std::memcpy(&entry.next, bytes + 13, 4);
    return true;
}

bool bad_section(const char* why, std::vector<lookupcache_hit>& hits)
{
    trace_error_texts("bad lookup cache:", why);
    hits.clear();
    return false;
}

}  // namespace

uint32_t lookupcache_hash(std::string_view key) noexcept
{
    uint32_t hash = 10000;
    for (const char c : key)
        hash ^= static_cast<unsigned char>(c);
    return hash & 0x7F;
}

bool lookupcache_collect(const lookupcache_view& view, uint32_t head, std::string_view key,
                         std::vector<lookupcache_hit>& hits)
{
    hits.clear();
    // A chain longer than the entries that fit in the view loops.
    const uint32_t most_entries = view.size / entry_size;
    uint32_t walked = 0;
    for (uint32_t offset = head; offset != 0;) {
        if (++walked > most_entries)
            return bad_section("a chain does not end", hits);
        entry_t entry;
        if (!read_entry(view, offset, entry))
            return bad_section("an entry lies outside the section", hits);
        lookupcache_hit hit;
        uint32_t path_offset = 0;
        if (!read_string(view, entry.key, hit.key))
            return bad_section("a key lies outside the section", hits);
        if (!read_u32(view, path_table_offset + 4ull * entry.path_index, path_offset) ||
            !read_string(view, path_offset, hit.path))
            return bad_section("a path lies outside the section", hits);
        if (!read_string(view, entry.name, hit.name))
            return bad_section("a name lies outside the section", hits);
        // An empty key is not compared: it matches every entry of its chain.
        if (key.empty() || hit.key == key) {
            hit.alien = entry.alien != 0;
            hits.push_back(hit);
        }
        offset = entry.next;
    }
    return true;
}

std::string lookupcache_join(const std::vector<lookupcache_hit>& hits)
{
    std::string joined;
    std::unordered_set<std::string> added;
    for (const lookupcache_hit& hit : hits) {
        std::string line = hit.alien ? alien_prefix : "";
        line.append(hit.path).append(hit.name);
        if (added.count(line) || (!hit.alien && added.count(alien_prefix + line)))
            continue;
        if (!joined.empty())
            joined.push_back('\n');
        joined += line;
        added.insert(std::move(line));
    }
    return joined;
}

std::string lookupcache_lookup(const lookupcache_view& view, std::string_view key)
{
    std::vector<lookupcache_hit> hits;
    uint32_t head = 0;
    if (!read_u32(view, bucket_heads_offset + 4 * lookupcache_hash(key), head) ||
        view.size < bucket_heads_offset + 4 * bucket_count) {
        bad_section("the section is too small", hits);
        return {};
    }
    if (head == 0 || !lookupcache_collect(view, head, key, hits))
        return {};
    return lookupcache_join(hits);
}

std::wstring cached_url(const std::wstring& url)
{
    TRACE_FUNCTION("cached_url");
    // Another process's memory: mapped for reading only.
    const ffagent::shared_section_t section =
        ffagent::open_shared_section(ffagent::lookup_cache_name, FILE_MAP_READ, FILE_MAP_READ);
    if (!section)
        return {};
    const std::string key = wide_to_utf8(url_domain(url));
    return utf8_to_wide(lookupcache_lookup({section.bytes(), section.view_size()}, key));
}
