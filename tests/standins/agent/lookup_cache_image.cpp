#include "tests/standins/agent/lookup_cache_image.h"

#include <map>

namespace agent_standin {

uint32_t lookup_cache_bucket(const std::string& key)
{
    uint32_t hash = 10000;
    for (const char c : key)
        hash ^= static_cast<unsigned char>(c);
    return hash & 0x7F;
}

lookup_cache_image_t::lookup_cache_image_t(const std::vector<cache_entry_t>& entries)
{
    // The agent's own bytes are not zero, so a reader that strays into them notices.
    bytes_.assign(path_table, 0xA5);
    for (uint32_t bucket = 0; bucket < 128; ++bucket)
        put_u32(head_offset(bucket), 0);

    std::vector<std::string> paths;
    std::map<std::string, uint32_t> path_index;
    for (const cache_entry_t& entry : entries)
        if (path_index.emplace(entry.path, static_cast<uint32_t>(paths.size())).second)
            paths.push_back(entry.path);
    bytes_.resize(path_table + 4 * paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        put_u32(path_table + 4 * static_cast<uint32_t>(i), append_string(paths[i]));

    std::map<uint32_t, uint32_t> chain_tail;  // bucket -> offset of its last entry so far
    for (const cache_entry_t& entry : entries) {
        const uint32_t key = append_string(entry.key);
        const uint32_t name = append_string(entry.name);
        const uint32_t offset = static_cast<uint32_t>(bytes_.size());
        bytes_.resize(offset + entry_size);
        put_u32(offset + key_field, key);
        put_u32(offset + path_field, path_index[entry.path]);
        put_u32(offset + name_field, name);
        bytes_[offset + alien_field] = entry.alien ? 1 : 0;
        put_u32(offset + next_field, 0);
        entry_offsets_.push_back(offset);

        const uint32_t bucket = lookup_cache_bucket(entry.key);
        const auto tail = chain_tail.find(bucket);
        if (tail == chain_tail.end())
            put_u32(head_offset(bucket), offset);
        else
            put_u32(tail->second + next_field, offset);
        chain_tail[bucket] = offset;
    }
}

uint32_t lookup_cache_image_t::append_string(const std::string& text)
{
    const uint32_t offset = static_cast<uint32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0);
    return offset;
}

uint32_t lookup_cache_image_t::u32(uint32_t offset) const
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(bytes_.at(offset + i)) << (8 * i);
    return value;
}

void lookup_cache_image_t::put_u32(uint32_t offset, uint32_t value)
{
    for (uint32_t i = 0; i < 4; ++i)
        bytes_.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace agent_standin
