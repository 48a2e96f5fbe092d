#include "include_extension/lookup_cache.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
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
// Where the lines stop, far beyond the manifests of any real domain (a handful of paths of a few
// hundred bytes each): the section is another process's memory and could name a file millions
// of times, each with its own name.
constexpr size_t most_lines = 1000;
constexpr size_t most_lines_text = 4u << 20;   // bytes of the lines gone through, added or not

// Each field is read once, so the agent changing the bytes meanwhile cannot move a check.
bool read_u32(const lookupcache_view& view, uint64_t offset, uint32_t& value) noexcept
{
    if (offset + 4 > view.size)
        return false;
    std::memcpy(&value, view.bytes + offset, 4);
    return true;
}

// Windows' longest path in UTF-16 units; as UTF-8 it takes at most three bytes a unit.
constexpr uint64_t longest_path_units = 32767;
constexpr uint64_t longest_path_bytes = 3 * longest_path_units;

// UTF-16 units of well-formed UTF-8: one for each byte that starts a character, two for the lead
// byte of a four-byte one.
uint64_t utf16_units(const uint8_t* begin, const uint8_t* end) noexcept
{
    uint64_t units = 0;
    for (; begin != end; ++begin)
        units += (*begin & 0xC0) == 0x80 ? 0 : (*begin >= 0xF0 ? 2 : 1);
    return units;
}

// The view's NUL-terminated strings. A string is read directly up to the end of the block of 64
// bytes after its own; where a longer one ends, and its UTF-16 units, is worked out once for each
// block and kept, so entries that name one long string, or strings starting inside one another,
// cost time linear in the view rather than in their lengths.
class view_strings_t {
public:
    explicit view_strings_t(const lookupcache_view& view) : view_(view) {}

    // The string at a non-zero offset that ends inside the view.
    bool at(uint32_t offset, std::string_view& text)
    {
        if (offset == 0 || offset >= view_.size)
            return false;
        const uint8_t* begin = view_.bytes + offset;
        const uint32_t direct_end = direct_end_of(offset);
        uint32_t end = 0;
        if (const void* nul = std::memchr(begin, 0, direct_end - offset)) {
            end = static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - view_.bytes);
        } else {
            if (direct_end >= view_.size)
                return false;
            end = block(direct_end / block_size).end;
            if (end >= view_.size)
                return false;
        }
        text = std::string_view(reinterpret_cast<const char*>(begin), end - offset);
        return true;
    }

    // Longer than Windows' longest path, so a part of no file's path (a text from at()). The
    // byte count bounds ill-formed UTF-8 too, of which a conversion makes at most one unit a byte.
    bool names_no_file(std::string_view text)
    {
        if (text.size() <= longest_path_units)
            return false;
        if (text.size() > longest_path_bytes)
            return true;
        const uint32_t offset = static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(text.data()) - view_.bytes);
        const uint32_t direct_end = direct_end_of(offset);
        const uint64_t units = utf16_units(view_.bytes + offset, view_.bytes + direct_end) +
                               block(direct_end / block_size).units;
        return units > longest_path_units;
    }

private:
    static constexpr uint32_t block_size = 64;

    // From the start of a block: the first NUL (the view's size when there is none) and the
    // UTF-16 units before it.
    struct block_t {
        uint64_t units = 0;
        uint32_t end = 0;
    };

    uint32_t direct_end_of(uint32_t offset) const
    {
        return static_cast<uint32_t>(std::min<uint64_t>(view_.size, (offset / block_size + 2ull) * block_size));
    }

    // A block without a NUL ends where the next one does: read forward to a known block or a
    // NUL, then fill back.
    block_t block(uint32_t first)
    {
        const uint32_t count = static_cast<uint32_t>((view_.size + block_size - 1ull) / block_size);
        std::vector<uint64_t> run;   // the units of the blocks without a NUL, from first on
        block_t rest{0, view_.size};
        for (uint32_t index = first; index < count; ++index) {
            const auto known = blocks_.find(index);
            if (known != blocks_.end()) {
                rest = known->second;
                break;
            }
            const uint8_t* begin = view_.bytes + static_cast<uint64_t>(index) * block_size;
            const uint8_t* end = view_.bytes + std::min<uint64_t>(view_.size, (index + 1ull) * block_size);
            if (const void* nul = std::memchr(begin, 0, end - begin)) {
                const auto* at = static_cast<const uint8_t*>(nul);
                rest = {utf16_units(begin, at), static_cast<uint32_t>(at - view_.bytes)};
                blocks_.emplace(index, rest);
                break;
            }
            run.push_back(utf16_units(begin, end));
        }
        for (size_t i = run.size(); i-- > 0;) {
            rest = {run[i] + rest.units, rest.end};
            blocks_.emplace(first + static_cast<uint32_t>(i), rest);
        }
        return rest;
    }

    const lookupcache_view& view_;
    std::unordered_map<uint32_t, block_t> blocks_;
};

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
    view_strings_t strings(view);
    // A chain longer than the entries that fit in the view loops.
    const uint32_t most_entries = view.size / entry_size;
    uint32_t walked = 0;
    uint32_t too_long = 0;
    for (uint32_t offset = head; offset != 0;) {
        if (++walked > most_entries)
            return bad_section("a chain does not end", hits);
        entry_t entry;
        if (!read_entry(view, offset, entry))
            return bad_section("an entry lies outside the section", hits);
        lookupcache_hit hit;
        uint32_t path_offset = 0;
        if (!strings.at(entry.key, hit.key))
            return bad_section("a key lies outside the section", hits);
        if (!read_u32(view, path_table_offset + 4ull * entry.path_index, path_offset) ||
            !strings.at(path_offset, hit.path))
            return bad_section("a path lies outside the section", hits);
        if (!strings.at(entry.name, hit.name))
            return bad_section("a name lies outside the section", hits);
        // An empty key is not compared: it matches every entry of its chain.
        if (key.empty() || hit.key == key) {
            if (strings.names_no_file(hit.path) || strings.names_no_file(hit.name)) {
                ++too_long;
            } else {
                hit.alien = entry.alien != 0;
                hits.push_back(hit);
            }
        }
        offset = entry.next;
    }
    if (too_long != 0)
        trace_printf("lookup cache: entries skipped for a path or name longer than any file's path: %u", too_long);
    return true;
}

std::string lookupcache_join(const std::vector<lookupcache_hit>& hits)
{
    std::string joined;
    std::unordered_set<std::string> added;
    std::string line;
    size_t gone_through = 0;
    for (const lookupcache_hit& hit : hits) {
        const size_t length = (hit.alien ? sizeof alien_prefix - 1 : 0) + hit.path.size() + hit.name.size();
        gone_through += length + 1;
        if (gone_through > most_lines_text) {
            trace_printf("lookup cache: lines cut off after %u bytes of text", static_cast<unsigned>(most_lines_text));
            break;
        }
        line.assign(hit.alien ? alien_prefix : "");
        line.append(hit.path).append(hit.name);
        if (added.count(line) || (!hit.alien && added.count(alien_prefix + line)))
            continue;
        if (added.size() == most_lines) {
            trace_printf("lookup cache: lines cut off after %u", static_cast<unsigned>(most_lines));
            break;
        }
        if (!joined.empty())
            joined.push_back('\n');
        joined += line;
        added.insert(line);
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
