// The reader of the agent's URL lookup cache: buckets, chains, lines and their de-duplication,
// and sections that are missing, empty, cut short or point outside themselves or in circles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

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
