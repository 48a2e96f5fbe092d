#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

#include "support/format.h"
#include "support/format_text.h"

namespace {

struct wide_case_t {
    const wchar_t* format;
    std::vector<format_arg_t> args;
    std::wstring expected;
};

std::wstring run_wide(const wide_case_t& c, std::vector<std::wstring>* prefixes = nullptr)
{
    std::wostringstream out;
    wformat_t formatter(c.format, out);
    if (prefixes)
        prefixes->push_back(out.str());
    for (const format_arg_t& arg : c.args) {
        formatter.feed(arg);
        if (prefixes)
            prefixes->push_back(out.str());
    }
    return out.str();
}

const std::wstring long_text(1000, L'w');
const std::string utf8_e_acute = "caf\xC3\xA9";

TEST(WideFormat, RendersEachConversionWithMicrosoftMeaning)
{
    const wchar_t* null_wide = nullptr;
    const wide_case_t cases[] = {
        {L"100%%", {}, L"100%"},
        {L"[%5d]", {42}, L"[   42]"},
        {L"[%-5s]", {L"ab"}, L"[ab   ]"},
        {L"%s|%S", {L"wide", "narrow"}, L"wide|narrow"},
        {L"%hs|%ls|%Ls", {"h", L"l", L"L"}, L"h|l|L"},
        {L"%c%C", {L'w', 'n'}, L"wn"},
        {L"%I64x", {uint64_t{0x123456789ABCDEF0ull}}, L"123456789abcdef0"},
        {L"%I64d", {-1}, L"-1"},  // a 32-bit value is widened with its sign
        {L"%x", {uint64_t{0x100000002ull}}, L"2"},  // a 64-bit value for a 32-bit conversion: its low half
        {L"%04x", {0x1F}, L"001f"},
        {L"%08X", {0xABC}, L"00000ABC"},
        {L"%x", {-1}, L"ffffffff"},
        {L"%ld %u %i", {-7L, 4000000000u, 3}, L"-7 4000000000 3"},
        {L"%p", {reinterpret_cast<const void*>(0x1234)}, L"00001234"},
        {L"a%db, the rest", {1}, L"a1b, the rest"},
        {L"x%d", {1, 2}, L"x1"},                       // more arguments than conversions
        {L"%d-%d tail", {1}, L"1-"},                   // fewer: ends before the first one not fed
        {L"[%s]", {null_wide}, L"[(null)]"},
        {L"[%s]", {12345}, L"[(null)]"},               // a number is never read as a string
        {L"%s", {utf8_e_acute}, L"caf\u00E9"},          // a narrow string for a wide conversion
        {L"%s", {long_text}, long_text},               // longer than the scratch rule's base
        {L"[%300d]", {1}, L"[" + std::wstring(299, L' ') + L"1]"},
        {L"[%.3s]", {L"abcdef"}, L"[abc]"},
        {L"%+d % d %#x", {5, 6, 255}, L"+5  6 0xff"},
    };
    for (const wide_case_t& c : cases)
        EXPECT_EQ(run_wide(c), c.expected) << "format " << testing::PrintToString(std::wstring(c.format));
}

TEST(WideFormat, WritesUnsafeAndUnsupportedConversionsAsText)
{
    int target = 7;
    const wide_case_t cases[] = {
        {L"a%nb", {&target}, L"a%nb"},
        {L"[%*d]", {5}, L"[%*d]"},
        {L"[%.*s]", {L"abc"}, L"[%.*s]"},
        {L"[%f]", {1}, L"[%f]"},
        {L"[%y]", {1}, L"[%y]"},
        {L"[%lld]", {1}, L"[%lld]"},
        {L"[%I64s]", {L"x"}, L"[%I64s]"},
        {L"ab%", {1}, L"ab%"},     // a format that ends inside a conversion
        {L"ab%-5", {1}, L"ab%-5"},
    };
    for (const wide_case_t& c : cases)
        EXPECT_EQ(run_wide(c), c.expected) << "format " << testing::PrintToString(std::wstring(c.format));
    EXPECT_EQ(target, 7);
}

TEST(WideFormat, TextSoFarIsAlwaysAPrefixOfTheResult)
{
    std::vector<std::wstring> prefixes;
    const std::wstring result = run_wide({L"one %d two %s three %%", {1, L"2"}, L""}, &prefixes);
    EXPECT_EQ(result, L"one 1 two 2 three %");
    ASSERT_EQ(prefixes.size(), 3u);
    EXPECT_EQ(prefixes[0], L"one ");
    EXPECT_EQ(prefixes[1], L"one 1 two ");
    EXPECT_EQ(prefixes[2], result);
}

TEST(WideFormat, NullFormatGivesEmptyText)
{
    std::wostringstream out;
    wformat_t(nullptr, out).feed(1);
    EXPECT_EQ(out.str(), L"");
}

TEST(NarrowFormat, SwapsTheStringLetters)
{
    const wchar_t* null_wide = nullptr;
    struct narrow_case_t {
        const char* format;
        std::vector<format_arg_t> args;
        std::string expected;
    } cases[] = {
        {"%s|%S", {"narrow", L"wide"}, "narrow|wide"},
        {"%hs|%ls", {"h", L"l"}, "h|l"},
        {"%c%C", {'n', L'w'}, "nw"},
        {"[%-5s]", {"ab"}, "[ab   ]"},
        {"[%S]", {null_wide}, "[(null)]"},
        {"%s", {L"caf\u00E9"}, utf8_e_acute},  // a wide string for a narrow conversion: UTF-8
        {"%d %c%c%02x%c%c %s\n", {3, 'a', 'b', 7, 'c', 'd', "end"}, "3 ab07cd end\n"},
        {"\n  %s\n  %s%s%s\n  %c\n", {"a", "b", "c", "d", 'e'}, "\n  a\n  bcd\n  e\n"},
        {"%p", {reinterpret_cast<const void*>(0xABCDEF)}, "00ABCDEF"},
        {"%I64X", {uint64_t{0xFEDCBA9876543210ull}}, "FEDCBA9876543210"},
        {"50%% %n", {0}, "50% %n"},
    };
    for (const narrow_case_t& c : cases) {
        std::ostringstream out;
        format_t formatter(c.format, out);
        for (const format_arg_t& arg : c.args)
            formatter.feed(arg);
        EXPECT_EQ(out.str(), c.expected) << "format " << c.format;
    }
}

// Narrow texts hold UTF-8 whichever conversion reads them; the platform printf would read them
// in the ANSI code page ("caf\xC3\xA9" as four characters and a stray one).
TEST(Format, NarrowTextsAreUtf8InEveryConversion)
{
    const std::string x_euro_y = "x\xE2\x82\xACy";
    const wide_case_t wide_cases[] = {
        {L"%hs", {utf8_e_acute}, L"caf\u00E9"},
        {L"%S", {utf8_e_acute}, L"caf\u00E9"},
        {L"[%-6hs]", {utf8_e_acute}, L"[caf\u00E9  ]"},  // the width counts characters
        {L"%S|%hs", {x_euro_y, x_euro_y}, L"x\u20ACy|x\u20ACy"},
    };
    for (const wide_case_t& c : wide_cases)
        EXPECT_EQ(run_wide(c), c.expected) << "format " << testing::PrintToString(std::wstring(c.format));

    EXPECT_EQ(sformat("%S", L"x\u20ACy"), x_euro_y);
    EXPECT_EQ(sformat("%ls|%s", L"caf\u00E9", utf8_e_acute), utf8_e_acute + "|" + utf8_e_acute);
    EXPECT_EQ(sformat("%d %hs", 1, x_euro_y), "1 " + x_euro_y);
    EXPECT_EQ(wsformat(L"%d %hs", 1, x_euro_y), L"1 x\u20ACy");
}

TEST(FormatText, FixedFormatsAndWrappers)
{
    EXPECT_EQ(wsformat0(L"100%% sure, %d left out"), L"100% sure, ");
    EXPECT_EQ(wsformat0(L"no conversions: 5%% and 6%%"), L"no conversions: 5% and 6%");
    EXPECT_EQ(wsformat_int(L"unknown[%x]", 255), L"unknown[ff]");
    EXPECT_EQ(wsformat_int(L"%08X", 0xabc), L"00000ABC");
    EXPECT_EQ(wsformat_wstr(L"cannot set '%s'", L"is_personalmode"), L"cannot set 'is_personalmode'");
    EXPECT_EQ(wsformat_wstr(L"[%s]", std::wstring(L"owned")), L"[owned]");
    EXPECT_EQ(make_position_text(1, -2, 30), L"Q:1:-2:30");
    EXPECT_EQ(wsformat_wndproc_line("bad cast"), L"--1-- ff::wndproc bad cast");
    EXPECT_EQ(wsformat_window(reinterpret_cast<HWND>(0x1234), L"Title", L"IEFrame"), L"00001234 'Title' IEFrame");
    EXPECT_EQ(wsformat(L"Global\\%s", L"__HV_TRACE_MUTEX__"), L"Global\\__HV_TRACE_MUTEX__");
    EXPECT_EQ(wsformat(L"%s|%s%s", L"a", L"b", L"c"), L"a|bc");
    EXPECT_EQ(wsformat(L"0x%x %s %S() %s%s\n", 0x1f, L"E", "fn", L"x", L"y"), L"0x1f E fn() xy\n");
    EXPECT_EQ(sformat("%d %hs", -5, "text"), "-5 text");
}

}  // namespace
