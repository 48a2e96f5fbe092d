// The reader of the agent's URL lookup cache: buckets, chains, lines and their de-duplication,
// and sections that are missing, empty, cut short or point outside themselves or in circles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "agent/channel_names.h"
#include "include_extension/lookup_cache.h"
#include "support/win_handles.h"
#include "tests/agent/agent_fixture.h"
#include "tests/standins/agent/agent_standin_client.h"
#include "tests/standins/agent/lookup_cache_image.h"

using agent_standin::cache_entry_t;
using agent_standin::lookup_cache_image_t;

namespace {

lookupcache_view view_of(const std::vector<uint8_t>& bytes)
{
    return {bytes.data(), static_cast<uint32_t>(bytes.size())};
}

std::string lookup(const lookup_cache_image_t& image, const std::string& key)
{
    return lookupcache_lookup(view_of(image.bytes()), key);
}

// The image published as the agent publishes it, for the length of a test.
class published_cache_t {
public:
    explicit published_cache_t(const std::vector<uint8_t>& bytes)
        : section_(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      static_cast<DWORD>(bytes.size()), ffagent::lookup_cache_name))
    {
        if (void* view = MapViewOfFile(section_.get(), FILE_MAP_WRITE, 0, 0, 0)) {
            std::memcpy(view, bytes.data(), bytes.size());
            UnmapViewOfFile(view);
        }
    }

private:
    win::unique_handle section_;
};

class LookupCache : public agent_test::AgentTest {};

TEST_F(LookupCache, BucketsHashTheKeysBytesAsUnsignedValues)
{
    struct hash_case {
        std::string key;
        uint32_t bucket;
    };
    const hash_case cases[] = {
        {"", 16}, {"a", 0x71}, {"ab", 0x13}, {"\xC3\xA4", 0x77}, {"bank.example", 0x50}, {"b\xC3\xA4nk.de", 0x3F},
    };
    for (const hash_case& c : cases) {
        EXPECT_EQ(c.bucket, lookupcache_hash(c.key)) << c.key;
        EXPECT_EQ(c.bucket, agent_standin::lookup_cache_bucket(c.key)) << c.key;
    }
}

TEST_F(LookupCache, AnEntryGivesItsPathAndName)
{
    const lookup_cache_image_t image({{"bank.example", "C:\\m\\", "bank.xml", false}});
    EXPECT_EQ("C:\\m\\bank.xml", lookup(image, "bank.example"));
    EXPECT_EQ("", lookup(image, "other.example"));
}

TEST_F(LookupCache, NonAsciiDomainsAreFoundByTheirUtf8Bytes)
{
    const lookup_cache_image_t image({{"b\xC3\xA4nk.de", "C:\\m\\", "b.xml", false}});
    EXPECT_EQ("C:\\m\\b.xml", lookup(image, "b\xC3\xA4nk.de"));
}

TEST_F(LookupCache, LinesComeInChainOrderAndOtherDomainsOfTheBucketAreSkipped)
{
    // "ab" and "ba" share a bucket.
    const lookup_cache_image_t image({
        {"ab", "C:\\m\\", "first.xml", false},
        {"ba", "C:\\m\\", "other.xml", false},
        {"ab", "D:\\shared\\", "second.xml", true},
        {"ab", "C:\\m\\", "third.xml", false},
    });
    EXPECT_EQ("C:\\m\\first.xml\nalien|D:\\shared\\second.xml\nC:\\m\\third.xml", lookup(image, "ab"));
    EXPECT_EQ("C:\\m\\other.xml", lookup(image, "ba"));
}

TEST_F(LookupCache, DuplicateLinesAreDropped)
{
    struct dedupe_case {
        const char* what;
        std::vector<cache_entry_t> entries;
        std::string lines;
    };
    const dedupe_case cases[] = {
        {"the same file twice",
         {{"k.example", "C:\\m\\", "a.xml", false}, {"k.example", "C:\\m\\", "a.xml", false}},
         "C:\\m\\a.xml"},
        {"the foreign file first covers the own one",
         {{"k.example", "C:\\m\\", "a.xml", true}, {"k.example", "C:\\m\\", "a.xml", false}},
         "alien|C:\\m\\a.xml"},
        {"the own file first keeps both",
         {{"k.example", "C:\\m\\", "a.xml", false}, {"k.example", "C:\\m\\", "a.xml", true}},
         "C:\\m\\a.xml\nalien|C:\\m\\a.xml"},
        {"a line that is part of an earlier one is its own line",
         {{"k.example", "C:\\m\\", "a.xml2", false}, {"k.example", "C:\\m\\", "a.xml", false}},
         "C:\\m\\a.xml2\nC:\\m\\a.xml"},
    };
    for (const dedupe_case& c : cases)
        EXPECT_EQ(c.lines, lookup(lookup_cache_image_t(c.entries), "k.example")) << c.what;
}

TEST_F(LookupCache, AnEmptyKeyCollectsTheWholeOfBucketSixteen)
{
    // "aa" and "" both fall into bucket 16.
    const lookup_cache_image_t image({{"aa", "C:\\m\\", "aa.xml", false}, {"", "C:\\m\\", "none.xml", false}});
    EXPECT_EQ("C:\\m\\aa.xml\nC:\\m\\none.xml", lookup(image, ""));
    EXPECT_EQ("C:\\m\\aa.xml", lookup(image, "aa"));
}

TEST_F(LookupCache, AnEmptyOrZeroSectionHoldsNothing)
{
    const std::vector<uint8_t> zeros(4096, 0);
    EXPECT_EQ("", lookupcache_lookup(view_of(zeros), "bank.example"));
    EXPECT_EQ("", lookup(lookup_cache_image_t({}), "bank.example"));
    EXPECT_FALSE(traced('E', L"bad lookup cache:"));
}

TEST_F(LookupCache, BadSectionsGiveNothingAndATrace)
{
    using image_t = lookup_cache_image_t;
    struct bad_case {
        const char* what;
        void (*spoil)(image_t& image);
    };
    const uint32_t bucket = lookupcache_hash("bank.example");
    static uint32_t head;
    head = lookup_cache_image_t(std::vector<cache_entry_t>{}).head_offset(bucket);
    const bad_case cases[] = {
        {"head beyond the end", [](image_t& i) { i.put_u32(head, static_cast<uint32_t>(i.bytes().size()) + 100); }},
        {"entry across the end", [](image_t& i) { i.put_u32(head, static_cast<uint32_t>(i.bytes().size()) - 10); }},
        {"key beyond the end", [](image_t& i) { i.put_u32(i.entry_offset(0) + image_t::key_field, 0x7FFFFFFF); }},
        {"key offset none", [](image_t& i) { i.put_u32(i.entry_offset(0) + image_t::key_field, 0); }},
        {"key without its end",
         [](image_t& i) {
             const uint32_t at = static_cast<uint32_t>(i.bytes().size());
             i.bytes().insert(i.bytes().end(), {'b', 'a', 'n', 'k'});
             i.put_u32(i.entry_offset(0) + image_t::key_field, at);
         }},
        {"path index past 32 bits", [](image_t& i) { i.put_u32(i.entry_offset(0) + image_t::path_field, 0x40000000); }},
        {"path index past the table", [](image_t& i) { i.put_u32(i.entry_offset(0) + image_t::path_field, 100000); }},
        {"path beyond the end", [](image_t& i) { i.put_u32(image_t::path_table, 0xFFFFFFF0); }},
        {"name beyond the end", [](image_t& i) { i.put_u32(i.entry_offset(0) + image_t::name_field, 0xFFFFFFFF); }},
        {"chain to itself", [](image_t& i) { i.put_u32(i.entry_offset(0) + image_t::next_field, i.entry_offset(0)); }},
        {"chain in a circle of two",
         [](image_t& i) { i.put_u32(i.entry_offset(1) + image_t::next_field, i.entry_offset(0)); }},
        {"cut before its entries", [](image_t& i) { i.bytes().resize(image_t::path_table + 4); }},
        {"smaller than its bucket heads", [](image_t& i) { i.bytes().resize(0x300); }},
    };
    for (const bad_case& c : cases) {
        tracetest::clear_recorded();
        lookup_cache_image_t image({{"bank.example", "C:\\m\\", "a.xml", false}, {"bank.example", "C:\\m\\", "b.xml", false}});
        ASSERT_EQ("C:\\m\\a.xml\nC:\\m\\b.xml", lookup(image, "bank.example"));
        c.spoil(image);
        EXPECT_EQ("", lookup(image, "bank.example")) << c.what;
        EXPECT_TRUE(traced('E', L"bad lookup cache:")) << c.what;
    }
}

// Entries appended to an image, each naming the first entry's key and the given path, with a
// name of its own, and chained behind the image's last entry.
class hostile_image_t {
public:
    explicit hostile_image_t(const std::string& path) : image_({{"bank.example", path, "0.xml", false}}) {}

    lookup_cache_image_t& image() { return image_; }

    void add_entries(uint32_t count, uint32_t path_index = 0)
    {
        std::vector<uint8_t>& bytes = image_.bytes();
        for (uint32_t i = 0; i < count; ++i) {
            const std::string name = std::to_string(next_name_++) + ".xml";
            const uint32_t name_offset = static_cast<uint32_t>(bytes.size());
            bytes.insert(bytes.end(), name.begin(), name.end());
            bytes.push_back(0);
            add_entry(name_offset, path_index);
        }
    }

    // A path table element that points inside the first path; its index. The reader finds
    // element i at 0x554 + 4 i, wherever that is.
    uint32_t add_path_inside_first(uint32_t inside)
    {
        std::vector<uint8_t>& bytes = image_.bytes();
        bytes.resize(bytes.size() + (lookup_cache_image_t::path_table - bytes.size()) % 4);
        const uint32_t at = static_cast<uint32_t>(bytes.size());
        bytes.resize(at + 4);
        image_.put_u32(at, image_.u32(lookup_cache_image_t::path_table) + inside);
        return (at - lookup_cache_image_t::path_table) / 4;
    }

    void add_entry(uint32_t name_offset, uint32_t path_index)
    {
        std::vector<uint8_t>& bytes = image_.bytes();
        const uint32_t offset = static_cast<uint32_t>(bytes.size());
        bytes.resize(offset + lookup_cache_image_t::entry_size);
        image_.put_u32(offset + lookup_cache_image_t::key_field, image_.u32(image_.entry_offset(0)));
        image_.put_u32(offset + lookup_cache_image_t::path_field, path_index);
        image_.put_u32(offset + lookup_cache_image_t::name_field, name_offset);
        bytes[offset + lookup_cache_image_t::alien_field] = 0;
        image_.put_u32(offset + lookup_cache_image_t::next_field, 0);
        image_.put_u32(last_ + lookup_cache_image_t::next_field, offset);
        last_ = offset;
    }

private:
    lookup_cache_image_t image_;
    uint32_t last_ = image_.entry_offset(0);
    uint32_t next_name_ = 1;
};

// A folder of 32,000 bytes: its lines take 32,006 to 32,008 bytes with their line feeds.
const std::string long_folder = "C:\\" + std::string(31996, 'p') + "\\";

std::string repeated(const std::string& piece, size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

size_t line_count(const std::string& lines)
{
    return lines.empty() ? 0 : 1 + static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n'));
}

TEST_F(LookupCache, APathOrNameLongerThanAnyFilesPathNamesNoFile)
{
    struct length_case {
        const char* what;
        std::string path;
        std::string name;
        bool kept;
    };
    const std::string e_acute = "\xC3\xA9";         // one unit in two bytes
    const std::string cjk = "\xE6\xBC\xA2";         // one unit in three bytes
    const std::string clef = "\xF0\x9D\x84\x9E";    // two units in four bytes
    const length_case cases[] = {
        {"32,767 ASCII units", "C:\\" + std::string(32763, 'p') + "\\", "a.xml", true},
        {"32,768 ASCII units", "C:\\" + std::string(32764, 'p') + "\\", "a.xml", false},
        {"32,767 units of three bytes", repeated(cjk, 32767), "a.xml", true},
        {"32,768 units of three bytes", repeated(cjk, 32768), "a.xml", false},
        {"32,767 units of two and four bytes", repeated(clef, 16383) + e_acute, "a.xml", true},
        {"32,768 units in 65,536 bytes", repeated(clef, 16384), "a.xml", false},
        {"ill-formed bytes beyond any path's length", std::string(98302, '\x80'), "a.xml", false},
        {"a name of 32,767 units", "C:\\m\\", std::string(32767, 'n'), true},
        {"a name of 32,768 units", "C:\\m\\", std::string(32768, 'n'), false},
    };
    for (const length_case& c : cases) {
        tracetest::clear_recorded();
        const lookup_cache_image_t image({
            {"bank.example", "C:\\m\\", "first.xml", false},
            {"bank.example", c.path, c.name, false},
            {"bank.example", "C:\\m\\", "last.xml", false},
        });
        const std::string lines = lookup(image, "bank.example");
        if (c.kept) {
            EXPECT_EQ("C:\\m\\first.xml\n" + c.path + c.name + "\nC:\\m\\last.xml", lines) << c.what;
            EXPECT_FALSE(traced('U', L"lookup cache: entries skipped")) << c.what;
        } else {
            EXPECT_EQ("C:\\m\\first.xml\nC:\\m\\last.xml", lines) << c.what;
            EXPECT_TRUE(traced('U', L"lookup cache: entries skipped for a path or name longer than any file's path: 1"))
                << c.what;
        }
    }
}

TEST_F(LookupCache, LinesStopAtAThousandOrFourMegabytesOfText)
{
    struct bound_case {
        const char* what;
        std::string path;
        uint32_t entries;
        size_t lines;
        const wchar_t* trace;
    };
    const bound_case cases[] = {
        {"a thousand lines", "C:\\m\\", 1000, 1000, nullptr},
        {"a thousand and one lines", "C:\\m\\", 1001, 1000, L"lookup cache: lines cut off after 1000"},
        {"lines of a long folder", long_folder, 200, 131, L"lookup cache: lines cut off after 4194304 bytes of text"},
    };
    for (const bound_case& c : cases) {
        tracetest::clear_recorded();
        hostile_image_t hostile(c.path);
        hostile.add_entries(c.entries - 1);
        const std::string lines = lookup(hostile.image(), "bank.example");
        EXPECT_EQ(c.lines, line_count(lines)) << c.what;
        EXPECT_EQ(0u, lines.rfind(c.path + "0.xml\n" + c.path + "1.xml\n", 0)) << c.what;
        const std::string last = c.path + std::to_string(c.lines - 1) + ".xml";
        EXPECT_EQ(lines.size() - last.size(), lines.rfind(last)) << c.what;
        EXPECT_EQ(c.trace != nullptr, traced('U', L"lookup cache: lines cut off")) << c.what;
        if (c.trace) {
            EXPECT_TRUE(traced('U', c.trace)) << c.what;
        }
    }
}

TEST_F(LookupCache, PathsStartingInsideOneAnotherEndWithTheirString)
{
    // Each path starts further inside one string of 300 bytes, across the reader's blocks.
    std::string path;
    for (int i = 0; i < 300; ++i)
        path.push_back(static_cast<char>('A' + i % 26));
    hostile_image_t hostile(path);
    std::string expected = path + "0.xml";
    for (uint32_t inside = 1; inside < 300; ++inside) {
        hostile.add_entries(1, hostile.add_path_inside_first(inside));
        expected += "\n" + path.substr(inside) + std::to_string(inside) + ".xml";
    }
    EXPECT_EQ(expected, lookup(hostile.image(), "bank.example"));
}

TEST_F(LookupCache, AFullSectionOfEntriesNamingLongStringsCostsItsOwnSize)
{
    // Built beside the cap of a section the agent could publish: 16 MiB of entries that name
    // one long path each with a name of its own, and of paths that start inside one long string.
    const uint32_t section = 16u << 20;
    {
        hostile_image_t hostile(long_folder);
        while (hostile.image().bytes().size() < section - 64)
            hostile.add_entries(1);
        const std::string lines = lookup(hostile.image(), "bank.example");
        EXPECT_EQ(131u, line_count(lines));
        EXPECT_TRUE(traced('U', L"lookup cache: lines cut off after 4194304 bytes of text"));
    }
    {
        tracetest::clear_recorded();
        hostile_image_t hostile(std::string(8u << 20, 'p'));
        uint32_t inside = 0;
        while (hostile.image().bytes().size() < section - 64)
            hostile.add_entry(hostile.image().entry_offset(0) - 6, hostile.add_path_inside_first(inside++));
        EXPECT_EQ("", lookup(hostile.image(), "bank.example"));
        EXPECT_TRUE(traced('U', L"lookup cache: entries skipped for a path or name longer than any file's path: "));
    }
}

TEST_F(LookupCache, WithoutTheSectionNothingApplies)
{
    EXPECT_EQ(L"", cached_url(L"https://bank.example/login"));
}

TEST_F(LookupCache, ThePublishedSectionAnswersForTheUrlsDomain)
{
    const lookup_cache_image_t image({
        {"bank.example", "C:\\Users\\u\\manifests\\", "bank.xml", false},
        {"bank.example", "C:\\shared\\", "bank2.xml", true},
        {"evil.example", "C:\\Users\\u\\manifests\\", "evil.xml", false},
    });
    const published_cache_t cache(image.bytes());
    EXPECT_EQ(L"C:\\Users\\u\\manifests\\bank.xml\nalien|C:\\shared\\bank2.xml",
              cached_url(L"https://login.bank.example/start?next=1"));
    EXPECT_EQ(L"C:\\Users\\u\\manifests\\evil.xml", cached_url(L"https://evil.example?x=.bank.example"));
    EXPECT_EQ(L"", cached_url(L"https://other.example/"));
}

TEST_F(LookupCache, TheStandInAgentPublishesTheCache)
{
    agent_standin::standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    const lookup_cache_image_t image({{"bank.example", "C:\\m\\", "b\xC3\xA4nk.xml", false}});
    ASSERT_TRUE(agent.write_lookup_cache(image.bytes()));
    EXPECT_EQ(L"C:\\m\\b\u00E4nk.xml", cached_url(L"http://www.bank.example/"));
    ASSERT_TRUE(agent.write_lookup_cache({}));
    EXPECT_EQ(L"", cached_url(L"http://www.bank.example/"));
}

}  // namespace
