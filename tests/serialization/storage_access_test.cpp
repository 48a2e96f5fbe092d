// Finding, storing, writing and reading entries, and the "profileitems" operations.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "serialization/in_mem_storage.h"
#include "tests/serialization/storage_bytes.h"

using namespace storage_test;
using ims::CInMemStorage;
using ims::CSSection;
using ims::CSSectionsArray;

namespace {

TEST(StorageAccess, SetValueRefusesANullNameOrBlock)
{
    CInMemStorage storage;
    const serialization::fake_memblock_t block("x", 2);
    EXPECT_FALSE(storage.set_value(nullptr, nullptr, &block, ims::kind_string));
    EXPECT_FALSE(storage.set_value(nullptr, "v", nullptr, ims::kind_string));
    EXPECT_EQ(nullptr, storage.find_entry(nullptr, "v"));
}

TEST(StorageAccess, SetValueOnANameThatHoldsNoValueFailsAndKeepsTheEntry)
{
    CInMemStorage storage;
    CSSection* section = storage.top_section("s", true);
    storage.write_int_value(section, "inner", 1);
    EXPECT_FALSE(storage.write_int_value(nullptr, "s", 5));
    EXPECT_EQ(section, storage.top_section("s", false));
    EXPECT_EQ(1u, section->entries().size());

    storage.put_entry(nullptr, "arr", boost::make_shared<ims::CSValuesArray>());
    EXPECT_FALSE(storage.write_string_value(nullptr, "arr", "t"));
    EXPECT_EQ(ims::entry_values_array, storage.find_entry(nullptr, "arr")->type());
}

TEST(StorageAccess, SetValueReplacesPayloadAndKindOfAValue)
{
    CInMemStorage storage;
    storage.write_string_value(nullptr, "v", "long text");
    EXPECT_TRUE(storage.write_int_value(nullptr, "v", 3));
    auto* value = static_cast<ims::CSValue*>(storage.find_entry(nullptr, "v"));
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(ims::kind_bytes, value->kind());
    EXPECT_EQ(4u, value->payload().size());
}

TEST(StorageAccess, TopSectionCreatesOnlyWhenAskedAndOnlyGivesSections)
{
    CInMemStorage storage;
    EXPECT_EQ(nullptr, storage.top_section("s", false));
    CSSection* created = storage.top_section("s", true);
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(created, storage.top_section("s", false));
    EXPECT_EQ(created, storage.top_section("s", true));
    storage.write_int_value(nullptr, "v", 1);
    EXPECT_EQ(nullptr, storage.top_section("v", true));
    EXPECT_EQ(ims::entry_value, storage.find_entry(nullptr, "v")->type());
}

TEST(StorageAccess, PutEntryReplacesAndSharesTheEntry)
{
    CInMemStorage storage;
    auto section = boost::make_shared<CSSection>();
    storage.put_entry(nullptr, "a", section);
    storage.put_entry(nullptr, "b", section);
    EXPECT_EQ(section.get(), storage.find_entry(nullptr, "a"));
    EXPECT_EQ(section.get(), storage.find_entry(nullptr, "b"));
    EXPECT_EQ(3, section.use_count());
    storage.put_entry(nullptr, "a", boost::make_shared<ims::CSValue>());
    EXPECT_EQ(ims::entry_value, storage.find_entry(nullptr, "a")->type());
    EXPECT_EQ(2, section.use_count());
}

TEST(StorageAccess, CopyingASectionSharesItsEntries)
{
    CInMemStorage storage;
    CSSection* section = storage.top_section("s", true);
    storage.write_int_value(section, "v", 1);
    CSSection copy = *section;
    storage.write_int_value(section, "v", 2);
    int32_t value = 0;
    CInMemStorage other;
    other.put_entry(nullptr, "copy", boost::make_shared<CSSection>(copy));
    EXPECT_TRUE(other.read_int_value(other.top_section("copy", false), "v", value));
    EXPECT_EQ(2, value);
}

TEST(StorageAccess, RemoveErasesByNameInTheGivenSection)
{
    CInMemStorage storage;
    CSSection* section = storage.top_section("s", true);
    storage.write_int_value(section, "v", 1);
    storage.write_int_value(nullptr, "v", 1);
    EXPECT_TRUE(storage.remove("v", section));
    EXPECT_FALSE(storage.remove("v", section));
    EXPECT_NE(nullptr, storage.find_entry(nullptr, "v"));
    EXPECT_TRUE(storage.remove("v", nullptr));
    EXPECT_EQ(nullptr, storage.find_entry(nullptr, "v"));
}

TEST(StorageAccess, ReadIntCopiesOnlyThePayloadBytesOverTheTarget)
{
    struct read_case {
        bytes_t payload;
        int32_t before;
        int32_t after;
    };
    const read_case cases[] = {
        {{0x00, 0x43}, 0, 0x4300},
        {{0x34, 0x12}, -1, static_cast<int32_t>(0xFFFF1234)},
        {{0x01}, 0x7F7F7F7F, 0x7F7F7F01},
        {{}, 55, 55},
        {{1, 2, 3, 4, 5, 6}, 0, 0x04030201},
    };
    for (const read_case& c : cases) {
        CInMemStorage storage;
        const serialization::fake_memblock_t view(c.payload.data(), static_cast<uint32_t>(c.payload.size()));
        if (c.payload.empty())
            storage.put_entry(nullptr, "i", boost::make_shared<ims::CSValue>());
        else
            storage.set_value(nullptr, "i", &view, ims::kind_bytes);
        int32_t target = c.before;
        EXPECT_TRUE(storage.read_int_value(nullptr, "i", target));
        EXPECT_EQ(c.after, target) << c.payload.size() << " bytes";
    }
}

TEST(StorageAccess, ReadersAcceptAnyValueKindButNoOtherEntry)
{
    CInMemStorage storage;
    storage.write_string_value(nullptr, "text", "AB");
    int32_t number = 0;
    EXPECT_TRUE(storage.read_int_value(nullptr, "text", number));
    EXPECT_EQ(0x00004241, number);

    storage.top_section("section", true);
    number = 9;
    std::string text = "kept";
    std::wstring wide = L"kept";
    EXPECT_FALSE(storage.read_int_value(nullptr, "section", number));
    EXPECT_FALSE(storage.read_string_value(nullptr, "section", text));
    EXPECT_FALSE(storage.read_wstring_value(nullptr, "section", wide));
    EXPECT_FALSE(storage.read_int_value(nullptr, "missing", number));
    EXPECT_EQ(9, number);
    EXPECT_EQ("kept", text);
    EXPECT_EQ(L"kept", wide);
}

TEST(StorageAccess, TextReadersStopAtTheFirstZeroOrThePayloadEnd)
{
    struct text_case {
        bytes_t payload;
        std::string narrow;
        std::wstring wide;
    };
    const text_case cases[] = {
        {{'a', 'b', 0, 'c', 0}, "ab", L"\u6261\u6300"},
        {{'a', 'b', 'c'}, "abc", L"\u6261"},  // no terminator; the odd byte is no unit
        {{'x', 0, 'y', 0, 0, 0, 'z', 0}, "x", L"xy"},
        {{0}, "", L""},
    };
    for (const text_case& c : cases) {
        CInMemStorage storage;
        const serialization::fake_memblock_t view(c.payload.data(), static_cast<uint32_t>(c.payload.size()));
        storage.set_value(nullptr, "t", &view, ims::kind_string);
        std::string narrow = "old";
        std::wstring wide = L"old";
        EXPECT_TRUE(storage.read_string_value(nullptr, "t", narrow));
        EXPECT_TRUE(storage.read_wstring_value(nullptr, "t", wide));
        EXPECT_EQ(c.narrow, narrow);
        EXPECT_EQ(c.wide, wide);
    }
}

TEST(StorageAccess, FirstProfileItemNeedsANonEmptySectionsArray)
{
    CInMemStorage storage;
    CSSectionsArray* array = nullptr;
    CSSection* item = nullptr;
    EXPECT_FALSE(storage.first_profileitem(nullptr, array, item));
    storage.put_entry(nullptr, "profileitems", boost::make_shared<CSSectionsArray>());
    EXPECT_FALSE(storage.first_profileitem(nullptr, array, item));
    EXPECT_EQ(nullptr, item);
    storage.write_int_value(nullptr, "profileitems", 1);
    EXPECT_FALSE(storage.first_profileitem(nullptr, array, item));
}

TEST(StorageAccess, StartProfileItemsReusesAnArrayReplacesAValueAndRefusesOthers)
{
    CInMemStorage storage;
    CSSectionsArray* array = nullptr;
    CSSection* item = nullptr;
    ASSERT_TRUE(storage.start_profileitems(nullptr, array, item));
    CInMemStorage::add_profileitem(*array);
    CInMemStorage::add_profileitem(*array);
    CSSectionsArray* again = nullptr;
    ASSERT_TRUE(storage.start_profileitems(nullptr, again, item));
    EXPECT_EQ(array, again);
    EXPECT_EQ(1u, again->elements().size());
    EXPECT_EQ(&again->elements().front(), item);

    CSSection* other = storage.top_section("other", true);
    storage.write_int_value(other, "profileitems", 1);
    ASSERT_TRUE(storage.start_profileitems(other, array, item));
    EXPECT_EQ(ims::entry_sections_array, storage.find_entry(other, "profileitems")->type());

    CSSection* holder = storage.top_section("holder", true);
    storage.put_entry(holder, "profileitems", boost::make_shared<CSSection>());
    EXPECT_FALSE(storage.start_profileitems(holder, array, item));
    storage.put_entry(holder, "profileitems", boost::make_shared<ims::CSValuesArray>());
    EXPECT_FALSE(storage.start_profileitems(holder, array, item));
    EXPECT_EQ(ims::entry_values_array, storage.find_entry(holder, "profileitems")->type());
}

TEST(StorageAccess, AReadResetsTheArrayPositionToTheFirstElement)
{
    CInMemStorage storage;
    CSSectionsArray* array = nullptr;
    CSSection* item = nullptr;
    storage.start_profileitems(nullptr, array, item);
    storage.write_int_value(item, "n", 1);
    storage.write_int_value(CInMemStorage::add_profileitem(*array), "n", 2);
    const bytes_t bytes = saved(storage);

    CInMemStorage reread;
    CInMemStorage::load(reread, block_of(bytes));
    auto* loaded = static_cast<CSSectionsArray*>(reread.find_entry(nullptr, "profileitems"));
    ASSERT_NE(nullptr, loaded);
    CSSection* first = loaded->next();
    ASSERT_NE(nullptr, first);
    int32_t n = 0;
    reread.read_int_value(first, "n", n);
    EXPECT_EQ(1, n);
}

}  // namespace
