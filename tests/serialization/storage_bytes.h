// Byte helpers of the storage tests: blocks as vectors and back, and readable diagnostics.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "serialization/in_mem_storage.h"

namespace storage_test {

using bytes_t = std::vector<uint8_t>;
namespace ims = serialization::StorageNamed::InMemStorageSpace;

bytes_t bytes_of(const serialization::memoryblock& block);
ims::CMemoryObjectEx block_of(const bytes_t& bytes);
// The 9 header bytes.
bytes_t header();
// The header followed by the given bytes.
bytes_t with_header(std::initializer_list<bytes_t> parts);
// The bytes of a text without its terminator.
bytes_t text_bytes(const std::string& text);
// The storage saved.
bytes_t saved(const ims::CInMemStorage& storage);

}  // namespace storage_test
