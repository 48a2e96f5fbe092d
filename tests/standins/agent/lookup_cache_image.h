// Builds the bytes of the agent's URL lookup cache section "HV_TAV_LOOKUP_CACHE" as the agent
// lays it out, for tests of the reader and for the stand-in agent to publish:
//
//   0x000  552 bytes of the agent's own (filled with a marker)
//   0x228  128 bucket heads: u32 offset of the first entry of each bucket, 0 for none
//   0x428  300 bytes of the agent's own
//   0x554  the path table: u32 offset of each path string
//   then   the path strings, and per entry its key and name strings and the entry itself:
//          17 bytes, unaligned {u32 key, u32 path index, u32 name, u8 alien, u32 next}
//
// Entries of one bucket are chained in the order given. Paths shared by entries are stored once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace agent_standin {

struct cache_entry_t {
    std::string key;   // the domain, UTF-8
    std::string path;  // the folder, ending with its separator
    std::string name;  // the manifest file name
    bool alien = false;
};

class lookup_cache_image_t {
public:
    static constexpr uint32_t bucket_heads = 0x228;
    static constexpr uint32_t path_table = 0x554;
    static constexpr uint32_t entry_size = 17;

    explicit lookup_cache_image_t(const std::vector<cache_entry_t>& entries);

    std::vector<uint8_t>& bytes() { return bytes_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // Where the i-th given entry lies, and the fields inside it.
    uint32_t entry_offset(size_t index) const { return entry_offsets_.at(index); }
    static constexpr uint32_t key_field = 0, path_field = 4, name_field = 8, alien_field = 12, next_field = 13;
    uint32_t head_offset(uint32_t bucket) const { return bucket_heads + 4 * bucket; }

    uint32_t u32(uint32_t offset) const;
    void put_u32(uint32_t offset, uint32_t value);

private:
    uint32_t append_string(const std::string& text);

    std::vector<uint8_t> bytes_;
    std::vector<uint32_t> entry_offsets_;
};

// The bucket of a key: 10000, each byte (unsigned) XORed in, the low seven bits.
uint32_t lookup_cache_bucket(const std::string& key);

}  // namespace agent_standin
