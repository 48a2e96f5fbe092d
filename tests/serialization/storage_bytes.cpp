#include "tests/serialization/storage_bytes.h"

namespace storage_test {

bytes_t bytes_of(const serialization::memoryblock& block)
{
    uint32_t size = 0;
    const uint8_t* data = block.data(&size);
    return data ? bytes_t(data, data + size) : bytes_t();
}

ims::CMemoryObjectEx block_of(const bytes_t& bytes)
{
    ims::CMemoryObjectEx block;
    block.assign(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return block;
}

bytes_t header()
{
    return {0xA2, 0x49, 0x4D, 0xF3, 0xD9, 0x1E, 0x9F, 0x88, 0x01};
}

bytes_t with_header(std::initializer_list<bytes_t> parts)
{
    bytes_t all = header();
    for (const bytes_t& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

bytes_t text_bytes(const std::string& text)
{
    return bytes_t(text.begin(), text.end());
}

bytes_t saved(const ims::CInMemStorage& storage)
{
    ims::CMemoryObjectEx block;
    ims::CInMemStorage::save(storage, block);
    return bytes_of(block);
}

}  // namespace storage_test
