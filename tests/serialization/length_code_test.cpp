// The length code: the four forms, their thresholds, and reads that would run past the end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "serialization/running_ptr.h"
#include "tests/serialization/storage_bytes.h"

using serialization::count_code_size;
using serialization::read_count;
using serialization::running_ptr;
using serialization::write_count;
using storage_test::bytes_t;
using ::testing::ElementsAreArray;

namespace {

struct code_case {
    uint32_t value;
    bytes_t bytes;
};

const code_case code_cases[] = {
    {0, {0x00}},
    {1, {0x04}},
    {63, {0xFC}},
    {64, {0x01, 0x01}},
    {0x3FFF, {0xFD, 0xFF}},
    {0x4000, {0x02, 0x00, 0x01, 0x00}},
    {0x3FFFFFFF, {0xFE, 0xFF, 0xFF, 0xFF}},
    {0x40000000, {0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
    {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x00}},
};

TEST(LengthCode, WritesEachFormAtItsThresholds)
{
    for (const code_case& c : code_cases) {
        uint8_t buffer[8] = {};
        running_ptr cursor(buffer, sizeof buffer);
        const uint32_t written = write_count(cursor, c.value);
        EXPECT_EQ(c.bytes.size(), written) << "value " << std::hex << c.value;
        EXPECT_EQ(c.bytes.size(), count_code_size(c.value)) << "value " << std::hex << c.value;
        EXPECT_THAT(bytes_t(buffer, buffer + written), ElementsAreArray(c.bytes)) << "value " << std::hex << c.value;
    }
}

TEST(LengthCode, ReadsEachFormBack)
{
    for (code_case c : code_cases) {
        running_ptr cursor(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        uint32_t value = 0x12345;
        ASSERT_TRUE(read_count(cursor, value)) << "value " << std::hex << c.value;
        EXPECT_EQ(c.value, value);
        EXPECT_EQ(0u, cursor.remaining());
    }
}

TEST(LengthCode, ReadsTheLow32BitsOfAnEightByteForm)
{
    // (v * 4 + 3) with v = 0x1_0000_0005: only the low 32 bits of v come back.
    bytes_t bytes = {0x17, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00};
    running_ptr cursor(bytes.data(), 8);
    uint32_t value = 0;
    ASSERT_TRUE(read_count(cursor, value));
    EXPECT_EQ(5u, value);
}

TEST(LengthCode, ACodeThatRunsPastTheEndIsNotReadAndTheCursorStays)
{
    const bytes_t cut_codes[] = {{}, {0x01}, {0x02, 0x00, 0x01}, {0x03, 0, 0, 0, 1, 0, 0}};
    for (bytes_t bytes : cut_codes) {
        running_ptr cursor(bytes.data(), static_cast<uint32_t>(bytes.size()));
        uint32_t value = 77;
        EXPECT_FALSE(read_count(cursor, value)) << bytes.size() << " bytes";
        EXPECT_EQ(77u, value);
        EXPECT_EQ(0u, cursor.offset());
    }
}

TEST(LengthCode, AWriteWithoutRoomWritesNothing)
{
    uint8_t buffer[2] = {0xAA, 0xAA};
    running_ptr cursor(buffer, 1);
    EXPECT_EQ(0u, write_count(cursor, 64));
    EXPECT_EQ(0u, cursor.offset());
    EXPECT_EQ(0xAA, buffer[0]);
}

TEST(RunningPtr, AdvancesOnlyInsideTheBlock)
{
    uint8_t buffer[4] = {};
    running_ptr cursor(buffer, 4);
    EXPECT_TRUE(cursor.advance(3));
    EXPECT_FALSE(cursor.advance(2));
    EXPECT_EQ(3u, cursor.offset());
    EXPECT_TRUE(cursor.advance(1));
    EXPECT_EQ(0u, cursor.remaining());
    EXPECT_FALSE(cursor.advance(1));
}

}  // namespace
