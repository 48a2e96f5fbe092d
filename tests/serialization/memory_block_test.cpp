// Byte blocks: assignment rules, allocation, views of caller memory.
#include <gtest/gtest.h>

#include <cstring>

#include "serialization/memory_block.h"

using serialization::fake_memblock_t;
using serialization::memoryblock;

namespace {

TEST(MemoryBlock, AssignOfNullOrEmptyReleases)
{
    memoryblock block;
    const char text[] = "abc";
    ASSERT_TRUE(block.assign(text, 3));
    EXPECT_TRUE(block.assign(nullptr, 3));
    EXPECT_EQ(0u, block.size());
    EXPECT_EQ(nullptr, block.data(nullptr));
    ASSERT_TRUE(block.assign(text, 3));
    EXPECT_TRUE(block.assign(text, 0));
    EXPECT_EQ(0u, block.size());
}

TEST(MemoryBlock, AssignOfTheSameLengthCopiesInPlace)
{
    memoryblock block;
    ASSERT_TRUE(block.assign("abcd", 4));
    const uint8_t* before = block.data(nullptr);
    ASSERT_TRUE(block.assign("wxyz", 4));
    EXPECT_EQ(before, block.data(nullptr));
    EXPECT_EQ(0, std::memcmp(block.data(nullptr), "wxyz", 4));
}

TEST(MemoryBlock, AssignOfAnotherLengthTakesExactlyThatLength)
{
    memoryblock block;
    ASSERT_TRUE(block.assign("abcd", 4));
    ASSERT_TRUE(block.assign("xy", 2));
    uint32_t size = 0;
    const uint8_t* data = block.data(&size);
    EXPECT_EQ(2u, size);
    EXPECT_EQ(0, std::memcmp(data, "xy", 2));
}

TEST(MemoryBlock, AssignFromAnotherBlockAndCopiesAreDeep)
{
    memoryblock first;
    ASSERT_TRUE(first.assign("hello", 5));
    memoryblock second;
    ASSERT_TRUE(second.assign(first));
    memoryblock third(first);
    EXPECT_NE(first.data(nullptr), second.data(nullptr));
    EXPECT_NE(first.data(nullptr), third.data(nullptr));
    first.data(nullptr)[0] = 'J';
    EXPECT_EQ('h', second.data(nullptr)[0]);
    EXPECT_EQ('h', third.data(nullptr)[0]);
}

TEST(MemoryBlock, AllocateReleasesAndSizesExactly)
{
    memoryblock block;
    ASSERT_TRUE(block.assign("abc", 3));
    uint8_t* data = block.allocate(10);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(10u, block.size());
    block.release();
    EXPECT_EQ(0u, block.size());
    EXPECT_EQ(nullptr, block.data(nullptr));
}

TEST(FakeMemBlock, ViewsCallerMemoryAndNeverTakesIt)
{
    char text[] = "view";
    {
        fake_memblock_t view(text, 5);
        uint32_t size = 0;
        EXPECT_EQ(reinterpret_cast<uint8_t*>(text), view.data(&size));
        EXPECT_EQ(5u, size);
        // A view refuses to be written through or to allocate; the caller's bytes stay.
        EXPECT_FALSE(view.assign("XXXXX", 5));
        EXPECT_EQ(nullptr, view.allocate(3));
        EXPECT_EQ(0u, view.size());
    }
    EXPECT_STREQ("view", text);

    memoryblock copy;
    fake_memblock_t view(text, 5);
    ASSERT_TRUE(copy.assign(view));
    EXPECT_NE(copy.data(nullptr), view.data(nullptr));
    EXPECT_EQ(0, std::memcmp(copy.data(nullptr), "view", 5));
}

}  // namespace
