// The trace category mask: loaded once from the configuration key, stored back (0 as the absence
// of the value), changed by the trace information text and by writes of the ".trohf" word.
// Runs in the program whose HKLM is private (trace_config_test.cpp).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/trace/registry_override.h"
#include "trace/trace.h"
#include "trace/trace_category.h"
#include "trace/trace_exports.h"
#include "trace/trace_info.h"

namespace tracetest {
namespace {

constexpr wchar_t mask_value[] = L"tav_HvTavPluginIe8";

// The text gettraceinfo gives, with the leading digit of the listed lines set from `mask`.
std::string listing_with(uint32_t mask) { return tracecore::trace_category_list(mask); }

std::string all_section(bool do_not_trace, bool trace_all, bool restore) {
    return std::string("#..all..#\n") + (do_not_trace ? "1" : "0") + " #[00]# do not trace\n" + (trace_all ? "1" : "0") +
           " #[01]# trace all\n" + (restore ? "1" : "0") + " #[02]# restore to the point befere last set\n";
}

class TraceMask : public ::testing::Test {
protected:
    void SetUp() override {
        tracing_.clear();
        tracecore::reset_trace_mask_state();
    }
    void TearDown() override {
        tracing_.clear();
        tracecore::reset_trace_mask_state();
    }
    machine_key_t tracing_{test_tracing_key};
};

TEST_F(TraceMask, LoadedOnceFromTheRegistry) {
    tracing_.set_dword(mask_value, 0x6);
    EXPECT_TRUE(trace_category_on(0x6));
    EXPECT_TRUE(trace_category_on(0x2));
    EXPECT_FALSE(trace_category_on(0xC));
    tracing_.set_dword(mask_value, 0x1);  // another process's change is not seen
    EXPECT_TRUE(trace_category_on(0x6));
    EXPECT_FALSE(trace_category_on(0x1));
}

TEST_F(TraceMask, ValueOfAnotherTypeReadsAsZero) {
    tracing_.set_string(mask_value, L"6");
    EXPECT_FALSE(trace_category_on(0x2));
    EXPECT_EQ(tracecore::trace_category_mask, 0u);
}

TEST_F(TraceMask, StoringZeroRemovesTheValueAndOtherTypesAreReplaced) {
    struct case_t {
        const char* name;
        std::function<void()> arrange;
        uint32_t mask;
        long long stored;  // -1: no REG_DWORD value
        bool present;
    };
    const case_t cases[] = {
        {"dword kept up to date", [&] { tracing_.set_dword(mask_value, 1); }, 0x30, 0x30, true},
        {"zero deletes", [&] { tracing_.set_dword(mask_value, 1); }, 0, -1, false},
        {"another type is replaced", [&] { tracing_.set_string(mask_value, L"x"); }, 0x4, 0x4, true},
        {"another type is deleted for zero", [&] { tracing_.set_string(mask_value, L"x"); }, 0, -1, false},
        {"missing is written", [] {}, 0x8, 0x8, true},
        {"missing stays missing for zero", [] {}, 0, -1, false},
        {"a larger value is left alone",
         [&] {
             const char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
             tracing_.set_bytes(mask_value, eight, 8, REG_BINARY);
         },
         0x8, -1, true},
    };
    for (const case_t& c : cases) {
        tracing_.clear();
        c.arrange();
        tracecore::store_trace_mask(c.mask);
        EXPECT_EQ(tracing_.dword_or_missing(mask_value), c.stored) << c.name;
        EXPECT_EQ(tracing_.has(mask_value), c.present) << c.name;
    }
}

TEST_F(TraceMask, WriteOfTheSectionWordIsStoredAtTheNextCategoryTest) {
    EXPECT_FALSE(trace_category_on(0x80));
    tracecore::trace_category_mask = 0x80;  // as an outside tool writes the ".trohf" word
    EXPECT_FALSE(tracing_.has(mask_value));
    EXPECT_TRUE(trace_category_on(0x80));
    EXPECT_EQ(tracing_.dword_or_missing(mask_value), 0x80);
    EXPECT_EQ(tracecore::trace_restore_mask, 0x80u);
}

TEST_F(TraceMask, ListingShowsTheMaskAndReadsBackUnchanged) {
    tracing_.set_dword(mask_value, 0x401);
    EXPECT_EQ(std::string(gettraceinfo()), listing_with(0x401));
    EXPECT_EQ(settraceinfo(gettraceinfo()), -1);
    EXPECT_EQ(tracecore::trace_category_mask, 0x401u);
    EXPECT_EQ(get_lastknownversion(), 200);
}

TEST_F(TraceMask, ComponentSectionSetsExactlyTheMarkedCategories) {
    tracing_.set_dword(mask_value, 0x1);
    EXPECT_EQ(settraceinfo(listing_with(0x80 | 0x400).c_str()), -1);
    EXPECT_EQ(tracecore::trace_category_mask, 0x480u);
    EXPECT_EQ(tracing_.dword_or_missing(mask_value), 0x480);
    EXPECT_EQ(tracecore::trace_restore_mask, 0x1u);
}

TEST_F(TraceMask, EmptyOrNullTextChangesNothing) {
    tracing_.set_dword(mask_value, 0x5);
    EXPECT_EQ(settraceinfo(""), -1);
    EXPECT_EQ(settraceinfo(nullptr), -1);
    EXPECT_EQ(settraceinfo("no sections at all"), -1);
    EXPECT_EQ(tracecore::trace_category_mask, 0x5u);
    EXPECT_EQ(tracing_.dword_or_missing(mask_value), 0x5);
}

TEST_F(TraceMask, MalformedLineIsReportedAndNothingIsApplied) {
    tracing_.set_dword(mask_value, 0x5);
    std::string text = listing_with(0xFF);
    text.replace(text.find("iewin: class"), 5, "ie#in");  // line 4: the third category
    EXPECT_EQ(settraceinfo(text.c_str()), (4 << 16) + 1);
    EXPECT_EQ(tracecore::trace_category_mask, 0x5u);
    EXPECT_EQ(settraceinfo("#..all..#\n1 #[00] broken\n"), (1 << 16) + 1);
    EXPECT_EQ(tracecore::trace_category_mask, 0x5u);
}

TEST_F(TraceMask, DoNotTraceTraceAllAndRestore) {
    tracing_.set_dword(mask_value, 0x21);
    EXPECT_TRUE(trace_category_on(0x21));

    // "do not trace" wins over the component section of the same text.
    EXPECT_EQ(settraceinfo((all_section(true, true, false) + listing_with(0x400)).c_str()), -1);
    EXPECT_EQ(tracecore::trace_category_mask, 0u);
    EXPECT_FALSE(tracing_.has(mask_value));
    // A category test in between records nothing new: the stored mask is the one it sees.
    EXPECT_FALSE(trace_category_on(0x1));

    EXPECT_EQ(settraceinfo(all_section(false, false, true).c_str()), -1);
    EXPECT_EQ(tracecore::trace_category_mask, 0x21u);
    EXPECT_FALSE(tracing_.has(mask_value)) << "restoring does not store";
    EXPECT_TRUE(trace_category_on(0x20));
    EXPECT_EQ(tracing_.dword_or_missing(mask_value), 0x21) << "the next category test stores it";

    EXPECT_EQ(settraceinfo(all_section(false, true, false).c_str()), -1);
    EXPECT_EQ(tracecore::trace_category_mask, 0xFFFFFFFFu);
    EXPECT_TRUE(trace_category_on(0x4000000 | 0x8000000));
    EXPECT_EQ(tracing_.dword_or_missing(mask_value), 0xFFFFFFFFll);
    EXPECT_EQ(settraceinfo(all_section(false, false, true).c_str()), -1);
    EXPECT_EQ(tracecore::trace_category_mask, 0x21u);

    // An "all" section without an action leaves the component section to act.
    EXPECT_EQ(settraceinfo((all_section(false, false, false) + listing_with(0x2)).c_str()), -1);
    EXPECT_EQ(tracecore::trace_category_mask, 0x2u);
}

}  // namespace
}  // namespace tracetest
