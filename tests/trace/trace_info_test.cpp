// The trace information text of the trace exports: listing the categories and reading a text
// back (the parts that touch no registry).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "trace/trace_category.h"
#include "trace/trace_info.h"

namespace tracetest {
namespace {

TEST(TraceInfo, HeaderAndOneLinePerCategory) {
    EXPECT_EQ(tracecore::traceinfo_header(), "\n  ####################\n  #..HvTavPluginIe8..#\n  #\n");
    EXPECT_EQ(tracecore::trace_category_list(0x401),
              "\n  ####################\n  #..HvTavPluginIe8..#\n  #\n"
              "1 #[00]# iewin: print alien messages\n"
              "0 #[01]# iewin: print alien messages w/o WM_NCHITTEST, WM_SETCURSOR\n"
              "0 #[02]# iewin: class\n"
              "0 #[03]# as usual no: show balloon\n"
              "0 #[04]# as usual no: trace cache internals call\n"
              "0 #[05]# as usual no: windowchangepos\n"
              "0 #[06]# as usual no: fb drawing, and show balloon pos, mouse\n"
              "0 #[07]# core: label detection\n"
              "0 #[08]# core: control creation\n"
              "0 #[09]# core: senddata\n"
              "1 #[0a]# core: control matching\n");
    ASSERT_EQ(tracecore::trace_category_count, 11u);
    for (std::size_t i = 0; i < tracecore::trace_category_count; ++i)
        EXPECT_EQ(tracecore::trace_categories[i].bit, 1u << i);
}

TEST(TraceInfo, SectionRunsFromItsMarkerToTheNextNamedMarker) {
    const std::string text = "x\n#..all..#\n1 #[00]#\n#....#\nmore\n#.. HvTavPluginIe8 ..#\n0 #[01]#\n#..other..#\ny";
    EXPECT_EQ(tracecore::traceinfo_section_text(text, "all"), "#..all..#\n1 #[00]#\n#....#\nmore\n");
    EXPECT_EQ(tracecore::traceinfo_section_text(text, "HvTavPluginIe8"), "#.. HvTavPluginIe8 ..#\n0 #[01]#\n");
    EXPECT_EQ(tracecore::traceinfo_section_text(text, "other"), "#..other..#\ny");
    EXPECT_EQ(tracecore::traceinfo_section_text(text, "hvtavpluginie8"), "");  // case matters
    EXPECT_EQ(tracecore::traceinfo_section_text(text, "missing"), "");
}

TEST(TraceInfo, LinesOfASection) {
    struct case_t {
        const char* line;
        bool good;
        uint32_t bit;
        bool set;
    };
    const case_t cases[] = {
        {"1 #[0a]# core: control matching", true, 0x400, true},
        {"0 #[00]# x", true, 0x1, false},
        {"  7 #[02]#", true, 0x4, true},
        {"x #[03]# not a number", true, 0x8, false},
        {"1 #[20]# wraps", true, 0x1, true},           // index 0x20 is bit 0
        {"1 #[3f]# wraps", true, 0x80000000u, true},
        {"1 # [05] junk # ", true, 0x20, true},
        // Numbers past 32 bits: the index still counts modulo 32, the flag is still not 0.
        {"1 #[100000001]# index past 32 bits", true, 0x2, true},
        {"1 #[123456789abcdef3]#", true, 0x80000, true},  // 0x...f3 is 19 modulo 32
        {"4294967296 #[01]# flag past 32 bits", true, 0x2, true},
        {"99999999999999999999999 #[02]#", true, 0x4, true},
        {"-3 #[03]#", true, 0x8, true},
        {"000000000000000000000 #[03]#", true, 0x8, false},
        {"1 #[05]# a # in the text", false, 0, false},  // three '#'
        {"1 [05]# one hash", false, 0, false},
        {"1 #]05[# brackets", false, 0, false},
        {"1 #05# no brackets", false, 0, false},
    };
    for (const case_t& c : cases) {
        uint32_t bit = 0;
        bool set = false;
        EXPECT_EQ(tracecore::parse_traceinfo_line(c.line, bit, set), c.good) << c.line;
        if (c.good) {
            EXPECT_EQ(bit, c.bit) << c.line;
            EXPECT_EQ(set, c.set) << c.line;
        }
    }
}

TEST(TraceInfo, MalformedLineIsNamedByItsNumber) {
    uint32_t bits = 0;
    // The listing itself: line 0 the marker, line 1 the single '#', line 2 the first category.
    const std::string listing = tracecore::traceinfo_section_text(tracecore::trace_category_list(0), "HvTavPluginIe8");
    EXPECT_EQ(tracecore::parse_traceinfo_lines(listing, bits), -1);
    EXPECT_EQ(bits, 0u);
    std::string broken = listing;
    broken.replace(broken.find("iewin: print alien messages\n"), 5, "ie#in");
    EXPECT_EQ(tracecore::parse_traceinfo_lines(broken, bits), (2 << 16) + 1);

    bits = 0xF0;
    EXPECT_EQ(tracecore::parse_traceinfo_lines("#..x..#\n\n \t\r\n1 #[00]#\n0 #[04]#\n# comment\n", bits), -1);
    EXPECT_EQ(bits, 0xE1u);  // bit 0 set, bit 4 cleared, the others kept
    EXPECT_EQ(tracecore::parse_traceinfo_lines("#..x..#\n\n\n1 #[00]#\nbad\n", bits), (2 << 16) + 1);  // empty lines drop out
}

}  // namespace
}  // namespace tracetest
