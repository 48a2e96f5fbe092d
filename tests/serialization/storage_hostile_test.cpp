// Loading blocks that are refused, malformed, cut short, deeply nested or that claim more than
// they hold: nothing is read past the block, the stack and memory stay bounded, and the entries
// completed before the fault are kept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "serialization/in_mem_storage.h"
#include "tests/serialization/storage_bytes.h"

using namespace storage_test;
using ims::CInMemStorage;
using ims::CSSection;
using ::testing::ElementsAre;

namespace {

const bytes_t int_a_1 = {'a', 0x00, 0x02, 0x01, 0x10, 0x01, 0x00, 0x00, 0x00};

std::vector<std::string> names_of(const CSSection& section)
{
    std::vector<std::string> names;
    for (const auto& entry : section.entries())
        names.push_back(entry.first);
    return names;
}

int32_t int_of(CInMemStorage& storage, const char* name)
{
    int32_t value = -999;
    storage.read_int_value(nullptr, name, value);
    return value;
}

// A storage that already holds an entry, to show what a refused load leaves.
void prefill(CInMemStorage& storage)
{
    storage.write_int_value(nullptr, "old", 1);
}

TEST(StorageHostile, RefusedHeadersLeaveTheStorageUntouched)
{
    struct header_case {
        const char* what;
        bytes_t block;
    };
    bytes_t bad_first = with_header({{0x01, 0x00}});
    bad_first[0] ^= 0x01;
    bytes_t bad_second = with_header({{0x01, 0x00}});
    bad_second[7] ^= 0x80;
    bytes_t version_2 = with_header({{0x01, 0x00}});
    version_2[8] = 2;
    const header_case cases[] = {
        {"empty", {}},
        {"header only", header()},
        {"first magic", bad_first},
        {"second magic", bad_second},
        {"version 2", version_2},
    };
    for (const header_case& c : cases) {
        CInMemStorage storage;
        prefill(storage);
        EXPECT_EQ(0u, CInMemStorage::load(storage, block_of(c.block))) << c.what;
        EXPECT_THAT(names_of(storage.root()), ElementsAre("old")) << c.what;
    }
}

TEST(StorageHostile, VersionZeroIsAccepted)
{
    bytes_t block = with_header({{0x01, 0x04}, int_a_1});
    block[8] = 0;
    CInMemStorage storage;
    EXPECT_EQ(block.size(), CInMemStorage::load(storage, block_of(block)));
    EXPECT_EQ(1, int_of(storage, "a"));
}

TEST(StorageHostile, ARootThatIsNoSectionLoadsEmptyAndReturnsNine)
{
    CInMemStorage storage;
    prefill(storage);
    EXPECT_EQ(9u, CInMemStorage::load(storage, block_of(with_header({{0x02, 0x01, 0x00}}))));
    EXPECT_TRUE(storage.root().entries().empty());
}

TEST(StorageHostile, TheSameNameTwiceKeepsTheEntryReadLast)
{
    const bytes_t block = with_header({{0x01, 0x08}, int_a_1, {'a', 0x00, 0x02, 0x01, 0x10, 0x02, 0x00, 0x00, 0x00}});
    CInMemStorage storage;
    EXPECT_EQ(block.size(), CInMemStorage::load(storage, block_of(block)));
    EXPECT_EQ(2, int_of(storage, "a"));
}

TEST(StorageHostile, AnUnknownEntryTypeEndsTheSectionAndKeepsWhatCameBefore)
{
    const bytes_t block = with_header({{0x01, 0x0C}, int_a_1, {'b', 0x00, 0x09, 0x00}, {'c', 0x00, 0x01, 0x00}});
    CInMemStorage storage;
    // The name "b" is consumed; the cursor stays on its type byte.
    EXPECT_EQ(9u + 2 + int_a_1.size() + 2, CInMemStorage::load(storage, block_of(block)));
    EXPECT_THAT(names_of(storage.root()), ElementsAre("a"));
}

TEST(StorageHostile, EntriesThatBreakOffAreDroppedAndEarlierOnesKept)
{
    struct cut_case {
        const char* what;
        bytes_t tail;  // after "a" = 1 in a root that claims three entries
    };
    const cut_case cases[] = {
        {"name without its zero byte", {'b', 'b', 'b'}},
        {"name without a type byte", {'b', 0x00}},
        {"value without its kind", {'b', 0x00, 0x02}},
        {"value without its length", {'b', 0x00, 0x02, 0x01}},
        {"length code cut", {'b', 0x00, 0x02, 0x01, 0x02, 0x00}},
        {"payload past the end", {'b', 0x00, 0x02, 0x01, 0x10, 0x01, 0x02}},
        {"huge payload length", {'b', 0x00, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
        {"values array element past the end", {'b', 0x00, 0x04, 0x02, 0x08, 0x04, 'x', 0x40, 'y'}},
        {"nested section cut", {'b', 0x00, 0x01, 0x08, 'c', 0x00, 0x01, 0x00, 'd', 0x00}},
    };
    for (const cut_case& c : cases) {
        const bytes_t block = with_header({{0x01, 0x0C}, int_a_1, c.tail});
        CInMemStorage storage;
        const uint32_t consumed = CInMemStorage::load(storage, block_of(block));
        EXPECT_LE(consumed, block.size()) << c.what;
        EXPECT_THAT(names_of(storage.root()), ElementsAre("a")) << c.what;
        EXPECT_EQ(1, int_of(storage, "a")) << c.what;
    }
}

TEST(StorageHostile, EveryCutOfARichBlockKeepsOnlyCompleteEntries)
{
    CInMemStorage original;
    original.write_int_value(nullptr, "a_int", 17);
    original.write_string_value(nullptr, "b_text", "some narrow text");
    original.write_wstring_value(nullptr, "c_wide", L"wide text");
    CSSection* section = original.top_section("d_section", true);
    original.write_int_value(section, "inner", 5);
    ims::CSSectionsArray* array = nullptr;
    CSSection* item = nullptr;
    original.start_profileitems(section, array, item);
    original.write_wstring_value(item, "value", L"v1");
    original.write_wstring_value(CInMemStorage::add_profileitem(*array), "value", L"v2");
    original.write_int_value(nullptr, "e_last", 9);
    const bytes_t full = saved(original);

    for (size_t cut = 0; cut < full.size(); ++cut) {
        const bytes_t block(full.begin(), full.begin() + cut);
        CInMemStorage storage;
        const uint32_t consumed = CInMemStorage::load(storage, block_of(block));
        ASSERT_LE(consumed, cut) << "cut " << cut;
        // What is kept is a prefix of the entries in name order, each one whole.
        auto kept = storage.root().entries().begin();
        for (const auto& [name, entry] : original.root().entries()) {
            if (kept == storage.root().entries().end())
                break;
            ASSERT_EQ(name, kept->first) << "cut " << cut;
            EXPECT_EQ(entry->size(), kept->second->size()) << "cut " << cut << " entry " << name;
            ++kept;
        }
        EXPECT_TRUE(kept == storage.root().entries().end()) << "cut " << cut;
    }
}

// A root holding "a" = 1 and then "s", a chain of sections nested `levels` deep below the root.
bytes_t nested_block(int levels)
{
    bytes_t block = with_header({{0x01, 0x08}, int_a_1});
    for (int i = 0; i < levels; ++i) {
        const bytes_t level = {'s', 0x00, 0x01, static_cast<uint8_t>(i + 1 < levels ? 0x04 : 0x00)};
        block.insert(block.end(), level.begin(), level.end());
    }
    return block;
}

int depth_of(const CSSection& section)
{
    int depth = 1;
    const CSSection* current = &section;
    for (;;) {
        const auto found = current->entries().find("s");
        if (found == current->entries().end())
            return depth;
        current = static_cast<const CSSection*>(found->second.get());
        ++depth;
    }
}

TEST(StorageHostile, ThirtyTwoLevelsOfSectionsLoadAndDeeperOnesAreDropped)
{
    CInMemStorage storage;
    const bytes_t allowed = nested_block(31);
    EXPECT_EQ(allowed.size(), CInMemStorage::load(storage, block_of(allowed)));
    EXPECT_EQ(32, depth_of(storage.root()));

    const bytes_t deeper = nested_block(32);
    CInMemStorage refused;
    CInMemStorage::load(refused, block_of(deeper));
    EXPECT_THAT(names_of(refused.root()), ElementsAre("a"));
}

// Empty elements of a sections array are sections a level down: at the deepest level the array
// breaks off as a deeper section would, so that what was loaded saves into a block that loads whole.
TEST(StorageHostile, ArrayElementsBelowTheDeepestLevelAreDropped)
{
    bytes_t block = nested_block(30);
    block.back() = 0x04;  // the innermost section holds one entry: an array of two non-sections
    const bytes_t deepest = {'s', 0x00, 0x01, 0x04, 'p', 0x00, 0x03, 0x08, 0x07, 0x07};
    block.insert(block.end(), deepest.begin(), deepest.end());
    CInMemStorage storage;
    CInMemStorage::load(storage, block_of(block));
    EXPECT_THAT(names_of(storage.root()), ElementsAre("a"));
    const bytes_t once = saved(storage);
    CInMemStorage again;
    EXPECT_EQ(once.size(), CInMemStorage::load(again, block_of(once)));
    EXPECT_EQ(saved(again), once);

    // One level higher the array and its two empty sections are kept, and read back.
    bytes_t shallower = nested_block(29);
    shallower.back() = 0x04;
    shallower.insert(shallower.end(), deepest.begin(), deepest.end());
    CInMemStorage kept;
    CInMemStorage::load(kept, block_of(shallower));
    EXPECT_EQ(31, depth_of(kept.root()));
    const bytes_t kept_bytes = saved(kept);
    CInMemStorage kept_again;
    EXPECT_EQ(kept_bytes.size(), CInMemStorage::load(kept_again, block_of(kept_bytes)));
    EXPECT_EQ(saved(kept_again), kept_bytes);
}

TEST(StorageHostile, AHundredThousandLevelsDoNotExhaustTheStack)
{
    CInMemStorage storage;
    CInMemStorage::load(storage, block_of(nested_block(100000)));
    EXPECT_THAT(names_of(storage.root()), ElementsAre("a"));
}

TEST(StorageHostile, CountsLargerThanTheBlockAreNotHonoured)
{
    const bytes_t cases[] = {
        with_header({{0x01, 0xFE, 0xFF, 0xFF, 0xFF}, int_a_1}),
        with_header({{0x01, 0x08}, int_a_1, {'p', 0x00, 0x03, 0xFE, 0xFF, 0xFF, 0xFF}}),
        with_header({{0x01, 0x08}, int_a_1, {'p', 0x00, 0x04, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0, 0, 0}}),
    };
    for (const bytes_t& block : cases) {
        CInMemStorage storage;
        EXPECT_LE(CInMemStorage::load(storage, block_of(block)), block.size());
        EXPECT_EQ(1, int_of(storage, "a"));
    }
}

size_t entries_below(const CSSection& section)
{
    size_t count = 0;
    for (const auto& [name, entry] : section.entries()) {
        ++count;
        if (entry->type() == ims::entry_section)
            count += entries_below(static_cast<const CSSection&>(*entry));
        if (entry->type() == ims::entry_sections_array)
            for (const CSSection& element : static_cast<const ims::CSSectionsArray&>(*entry).elements())
                count += 1 + entries_below(element);
    }
    return count;
}

TEST(StorageHostile, ElementsThatConsumeNothingCannotMultiplyMemory)
{
    // Arrays that each claim 0x4000 elements whose type byte is no section: every element
    // stays empty and consumes nothing. Without a bound each array would create 0x4000 of them.
    const int arrays = 2000;
    bytes_t block = header();
    const bytes_t root = {0x01, 0xFE, 0xFF, 0xFF, 0xFF};
    block.insert(block.end(), root.begin(), root.end());
    for (int i = 0; i < arrays; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "n%05d", i);
        block.insert(block.end(), name, name + 6);
        const bytes_t array = {0x00, 0x03, 0x02, 0x00, 0x01, 0x00};
        block.insert(block.end(), array.begin(), array.end());
    }
    CInMemStorage storage;
    CInMemStorage::load(storage, block_of(block));
    EXPECT_LE(entries_below(storage.root()), block.size());
}

}  // namespace
