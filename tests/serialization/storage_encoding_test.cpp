// The storage's byte format: the header, each entry encoding, name order and round trips.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "serialization/in_mem_storage.h"
#include "tests/serialization/storage_bytes.h"

using namespace storage_test;
using ims::CInMemStorage;
using ims::CSSection;
using ::testing::ElementsAreArray;

namespace {

TEST(StorageEncoding, AnEmptyStorageIsElevenBytes)
{
    CInMemStorage storage;
    ims::CMemoryObjectEx block;
    EXPECT_EQ(11u, CInMemStorage::save(storage, block));
    EXPECT_THAT(bytes_of(block), ElementsAreArray(with_header({{0x01, 0x00}})));
}

struct value_case {
    const char* what;
    void (*write)(CInMemStorage& storage);
    bytes_t root;  // the root section's bytes
};

const value_case value_cases[] = {
    {"int32", [](CInMemStorage& s) { s.write_int_value(nullptr, "a", 0x04030201); },
     {0x01, 0x04, 'a', 0x00, 0x02, 0x01, 0x10, 0x01, 0x02, 0x03, 0x04}},
    {"negative int32", [](CInMemStorage& s) { s.write_int_value(nullptr, "a", -1); },
     {0x01, 0x04, 'a', 0x00, 0x02, 0x01, 0x10, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"narrow text", [](CInMemStorage& s) { s.write_string_value(nullptr, "t", "hi"); },
     {0x01, 0x04, 't', 0x00, 0x02, 0x02, 0x0C, 'h', 'i', 0x00}},
    {"empty narrow text", [](CInMemStorage& s) { s.write_string_value(nullptr, "t", ""); },
     {0x01, 0x04, 't', 0x00, 0x02, 0x02, 0x04, 0x00}},
    {"wide text", [](CInMemStorage& s) { s.write_wstring_value(nullptr, "w", L"h\u00E9\u20AC"); },
     {0x01, 0x04, 'w', 0x00, 0x02, 0x03, 0x20, 0x68, 0x00, 0xE9, 0x00, 0xAC, 0x20, 0x00, 0x00}},
    {"raw 16 bytes", [](CInMemStorage& s) {
         const int32_t rect[4] = {1, 2, 3, -4};
         const serialization::fake_memblock_t block(rect, sizeof rect);
         s.set_value(nullptr, "r", &block, ims::kind_bytes);
     },
     {0x01, 0x04, 'r', 0x00, 0x02, 0x01, 0x40, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF}},
    {"unknown kind byte carried", [](CInMemStorage& s) {
         const uint8_t one = 9;
         const serialization::fake_memblock_t block(&one, 1);
         s.set_value(nullptr, "k", &block, 0x7E);
     },
     {0x01, 0x04, 'k', 0x00, 0x02, 0x7E, 0x04, 0x09}},
    {"empty section", [](CInMemStorage& s) { s.top_section("s", true); },
     {0x01, 0x04, 's', 0x00, 0x01, 0x00}},
    {"nested value", [](CInMemStorage& s) { s.write_int_value(s.top_section("s", true), "v", 7); },
     {0x01, 0x04, 's', 0x00, 0x01, 0x04, 'v', 0x00, 0x02, 0x01, 0x10, 0x07, 0x00, 0x00, 0x00}},
    {"sections array", [](CInMemStorage& s) {
         ims::CSSectionsArray* array = nullptr;
         CSSection* item = nullptr;
         s.start_profileitems(nullptr, array, item);
         s.write_int_value(item, "x", 1);
         CInMemStorage::add_profileitem(*array);
     },
     {0x01, 0x04, 'p', 'r', 'o', 'f', 'i', 'l', 'e', 'i', 't', 'e', 'm', 's', 0x00,
      0x03, 0x08, 0x01, 0x04, 'x', 0x00, 0x02, 0x01, 0x10, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00}},
    {"values array", [](CInMemStorage& s) {
         auto array = boost::make_shared<ims::CSValuesArray>();
         array->set_kind(ims::kind_string);
         array->elements().emplace_back(block_of({'a', 'b'}));
         array->elements().emplace_back();
         s.put_entry(nullptr, "v", array);
     },
     {0x01, 0x04, 'v', 0x00, 0x04, 0x02, 0x08, 0x08, 'a', 'b', 0x00}},
};

TEST(StorageEncoding, EachEntryKindEncodesToItsBytes)
{
    for (const value_case& c : value_cases) {
        CInMemStorage storage;
        c.write(storage);
        EXPECT_THAT(saved(storage), ElementsAreArray(with_header({c.root}))) << c.what;
    }
}

TEST(StorageEncoding, EachEntryKindRoundTripsToTheSameBytes)
{
    for (const value_case& c : value_cases) {
        CInMemStorage storage;
        c.write(storage);
        const bytes_t first = saved(storage);
        CInMemStorage reread;
        EXPECT_EQ(first.size(), CInMemStorage::load(reread, block_of(first))) << c.what;
        EXPECT_THAT(saved(reread), ElementsAreArray(first)) << c.what;
    }
}

TEST(StorageEncoding, PayloadLengthsUseEveryCodeForm)
{
    const uint32_t lengths[] = {63, 64, 0x3FFF, 0x4000};
    const bytes_t codes[] = {{0xFC}, {0x01, 0x01}, {0xFD, 0xFF}, {0x02, 0x00, 0x01, 0x00}};
    for (int i = 0; i < 4; ++i) {
        const bytes_t payload(lengths[i], 0x5A);
        CInMemStorage storage;
        const serialization::fake_memblock_t view(payload.data(), lengths[i]);
        ASSERT_TRUE(storage.set_value(nullptr, "p", &view, ims::kind_bytes));
        bytes_t expected = with_header({{0x01, 0x04, 'p', 0x00, 0x02, 0x01}, codes[i], payload});
        EXPECT_THAT(saved(storage), ElementsAreArray(expected)) << lengths[i];

        CInMemStorage reread;
        ASSERT_EQ(expected.size(), CInMemStorage::load(reread, block_of(expected)));
        auto* value = static_cast<ims::CSValue*>(reread.find_entry(nullptr, "p"));
        ASSERT_NE(nullptr, value);
        EXPECT_EQ(lengths[i], value->payload().size());
    }
}

TEST(StorageEncoding, AnEntryCountOfSixtyFourTakesTwoBytes)
{
    CInMemStorage storage;
    for (int i = 0; i < 64; ++i) {
        char name[3] = {static_cast<char>('A' + i / 26), static_cast<char>('a' + i % 26), 0};
        storage.write_int_value(nullptr, name, i);
    }
    const bytes_t bytes = saved(storage);
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(0x01, bytes[9]);
    EXPECT_EQ(0x01, bytes[10]);  // 64 * 4 + 1, low byte
    EXPECT_EQ(0x01, bytes[11]);
    EXPECT_EQ(9u + 3 + 64 * (3 + 7), bytes.size());
}

TEST(StorageEncoding, EntriesAreWrittenInUnsignedByteOrderOfTheirNames)
{
    CInMemStorage storage;
    const char* insertion[] = {"ab", "\xC3\xA9", "a", "B", "z"};
    for (const char* name : insertion)
        storage.top_section(name, true);
    const bytes_t expected = with_header({{0x01, 0x14},
                                          {'B', 0x00, 0x01, 0x00},
                                          {'a', 0x00, 0x01, 0x00},
                                          {'a', 'b', 0x00, 0x01, 0x00},
                                          {'z', 0x00, 0x01, 0x00},
                                          {0xC3, 0xA9, 0x00, 0x01, 0x00}});
    EXPECT_THAT(saved(storage), ElementsAreArray(expected));
}

TEST(StorageEncoding, SaveReturnsTheBytesWrittenAndSizesTheBlockExactly)
{
    CInMemStorage storage;
    storage.write_string_value(storage.top_section("s", true), "t", "text");
    ims::CMemoryObjectEx block;
    block.assign("previous contents that are longer", 33);
    const uint32_t written = CInMemStorage::save(storage, block);
    EXPECT_EQ(written, block.size());
    EXPECT_EQ(storage.root().size() + 9, written);
}

TEST(StorageEncoding, ARichTreeRoundTripsWithItsValues)
{
    CInMemStorage storage;
    CSSection* header = storage.top_section("callheader", true);
    storage.write_int_value(header, "requestID", 0x0BADF00D);
    storage.write_wstring_value(nullptr, "name", L"J\u00FCrgen");
    storage.write_string_value(nullptr, "narrow", "utf-8 \xE2\x82\xAC");
    ims::CSSectionsArray* array = nullptr;
    CSSection* item = nullptr;
    ASSERT_TRUE(storage.start_profileitems(storage.top_section("data", true), array, item));
    storage.write_wstring_value(item, "value", L"first");
    item = CInMemStorage::add_profileitem(*array);
    storage.write_wstring_value(item, "value", L"second");

    const bytes_t bytes = saved(storage);
    CInMemStorage reread;
    ASSERT_EQ(bytes.size(), CInMemStorage::load(reread, block_of(bytes)));
    int32_t id = 0;
    EXPECT_TRUE(reread.read_int_value(reread.top_section("callheader", false), "requestID", id));
    EXPECT_EQ(0x0BADF00D, id);
    std::wstring name;
    EXPECT_TRUE(reread.read_wstring_value(nullptr, "name", name));
    EXPECT_EQ(L"J\u00FCrgen", name);
    std::string narrow;
    EXPECT_TRUE(reread.read_string_value(nullptr, "narrow", narrow));
    EXPECT_EQ("utf-8 \xE2\x82\xAC", narrow);
    ASSERT_TRUE(reread.first_profileitem(reread.top_section("data", false), array, item));
    std::wstring value;
    reread.read_wstring_value(item, "value", value);
    EXPECT_EQ(L"first", value);
    ASSERT_TRUE(CInMemStorage::next_profileitem(*array, item));
    reread.read_wstring_value(item, "value", value);
    EXPECT_EQ(L"second", value);
    EXPECT_FALSE(CInMemStorage::next_profileitem(*array, item));
}

}  // namespace
