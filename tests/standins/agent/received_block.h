#pragma once
// What the stand-in agent received in a block (command 3): the section's named storage, loaded
// back for a test to read.
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "serialization/in_mem_storage.h"
#include "tests/standins/agent/agent_standin_client.h"

namespace agent_standin {

namespace received_storage = serialization::StorageNamed::InMemStorageSpace;

// The block the command handed over (its length word, then the block), loaded into storage; a
// block that does not load fails the test.
inline void load_received(const command_record_t& command, received_storage::CInMemStorage& storage)
{
    ASSERT_GE(command.section.size(), 4u);
    uint32_t length = 0;
    std::memcpy(&length, command.section.data(), 4);
    ASSERT_LE(length + 4, command.section.size());
    serialization::memoryblock block;
    block.assign(command.section.data() + 4, length);
    ASSERT_EQ(length, received_storage::CInMemStorage::load(storage, block));
}

// The number under key in the root's section of that name (in the root itself for null);
// 0x55555555 when there is none.
inline int32_t received_int(received_storage::CInMemStorage& storage, const char* section, const char* key)
{
    int32_t value = 0x55555555;
    storage.read_int_value(section ? storage.top_section(section, false) : nullptr, key, value);
    return value;
}

}  // namespace agent_standin
