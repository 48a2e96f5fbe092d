// Conversions, numbers, splitting, trimming, lower-casing and the narrow-string arrays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include "support/text.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

TEST(Utf8, RoundTripsShortAndLongTexts) {
    // Lengths around the stack buffer, in one-, two-, three- and four-byte characters.
    const std::wstring units[] = {L"a", L"\x00e9", L"\x20ac", L"\xd83d\xde00"};
    const std::string bytes[] = {"a", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"};
    for (int kind = 0; kind < 4; ++kind) {
        for (std::size_t count : {1u, 133u, 199u, 200u, 399u, 400u, 401u, 1000u}) {
            std::wstring wide;
            std::string narrow;
            for (std::size_t i = 0; i < count; ++i) {
                wide += units[kind];
                narrow += bytes[kind];
            }
            EXPECT_EQ(wide_to_utf8(wide), narrow) << kind << " x " << count;
            EXPECT_EQ(utf8_to_wide(narrow), wide) << kind << " x " << count;
            EXPECT_EQ(utf8z_to_wide(narrow.c_str()), wide) << kind << " x " << count;
        }
    }
}

TEST(Utf8, EmptyAndNullGiveEmpty) {
    EXPECT_EQ(utf8_to_wide(""), L"");
    EXPECT_EQ(utf8z_to_wide(nullptr), L"");
    EXPECT_EQ(wide_to_utf8(L""), "");
    EXPECT_EQ(multibyte_to_wide(nullptr, CP_ACP), L"");
    EXPECT_EQ(multibyte_to_wide("", CP_UTF8), L"");
    EXPECT_EQ(wide_from_ptr(nullptr), L"");
    EXPECT_EQ(narrow_from_ptr(nullptr), "");
    EXPECT_EQ(wide_from_ptr(L"w"), L"w");
    EXPECT_EQ(narrow_from_ptr("n"), "n");
}

TEST(Utf8, OtherCodePages) {
    EXPECT_EQ(multibyte_to_wide("caf\xe9", 1252), L"caf\x00e9");
    EXPECT_EQ(multibyte_to_wide("caf\xc3\xa9", CP_UTF8), L"caf\x00e9");
}

TEST(Bstr, TextOfABstrKeepsItsLength) {
    EXPECT_EQ(bstr_to_wide(nullptr), L"");
    BSTR empty = SysAllocString(L"");
    EXPECT_EQ(bstr_to_wide(empty), L"");
    SysFreeString(empty);
    BSTR with_nul = SysAllocStringLen(L"a\0b", 3);
    EXPECT_EQ(bstr_to_wide(with_nul), std::wstring(L"a\0b", 3));
    SysFreeString(with_nul);
}

TEST(Numbers, ToText) {
    EXPECT_EQ(int_to_text(0), "0");
    EXPECT_EQ(int_to_text(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(int_to_wtext(-42), L"-42");
    EXPECT_EQ(int_to_hex(-1), "ffffffff");
    EXPECT_EQ(int_to_hex(0), "0");
    EXPECT_EQ(int_to_hex(0x1F), "1f");
    EXPECT_EQ(int_to_hex(-2147483647 - 1), "80000000");
    EXPECT_EQ(format_hex_pair({0x89abcdefu, 0x1d2u}), "1d2 89abcdef");
    EXPECT_EQ(format_hex_pair({0u, 0u}), "0 0");
}

TEST(Numbers, FromText) {
    struct case_t {
        const char* text;
        int32_t decimal;
        int32_t hexadecimal;
    };
    const case_t cases[] = {
        {"", 0, 0},         {"42", 42, 0x42},  {"  42abc", 42, 0x42abc}, {"-17", -17, -0x17},
        {"abc", 0, 0xabc},  {"xyz", 0, 0},     {"FF", 0, 255},           {" \t7 8", 7, 7},
        {"1aG", 1, 0x1a},   {"ffffffff", 0, -1},
        // Numbers that do not fit in 32 bits read as no number, never as a wrapped value.
        {"4294967299", 0, 0}, {"2147483648", 0, 0}, {"-2147483648", -2147483647 - 1, 0},
    };
    for (const case_t& c : cases) {
        EXPECT_EQ(text_to_int(c.text), c.decimal) << c.text;
        EXPECT_EQ(wtext_to_int(utf8_to_wide(c.text)), c.decimal) << c.text;
        EXPECT_EQ(hex_to_int(c.text), c.hexadecimal) << c.text;
    }
}

TEST(Numbers, HexDigitValue) {
    const std::pair<wchar_t, int> digits[] = {
        {L'0', 0},  {L'9', 9},   {L'a', 10}, {L'f', 15}, {L'A', 10}, {L'F', 15}, {L'g', -1},
        {L'G', -1}, {L'/', -1},  {L':', -1}, {L'@', -1}, {L'`', -1}, {L' ', -1}, {L'\xff10', -1},
    };
    for (const auto& digit : digits)
        EXPECT_EQ(hex_digit_value(digit.first), digit.second) << static_cast<int>(digit.first);
}

TEST(Split, KeepingEmptyPieces) {
    using pieces = std::vector<std::wstring>;
    struct case_t {
        const wchar_t* text;
        const wchar_t* delimiters;
        pieces expected;
    };
    const case_t cases[] = {
        {L"", L";", {}},
        {L"a", L";", {L"a"}},
        {L"a;b", L";", {L"a", L"b"}},
        {L"a;b;", L";", {L"a", L"b", L""}},
        {L"a;;b", L";", {L"a", L"", L"b"}},
        {L";", L";", {L"", L""}},
        {L"a;b", L";,", {L"a", L"b", L""}},  // a set of two adds one empty piece
        {L"a,b;c", L";,", {L"a", L"b", L"c", L""}},
    };
    for (const case_t& c : cases) {
        EXPECT_EQ(wsplit(c.text, c.delimiters), c.expected) << wide_to_utf8(c.text);
        std::vector<std::string> narrow_expected;
        for (const std::wstring& piece : c.expected)
            narrow_expected.push_back(wide_to_utf8(piece));
        EXPECT_EQ(split_terminated(wide_to_utf8(c.text), wide_to_utf8(c.delimiters)), narrow_expected);
    }
}

TEST(Split, DroppingEmptyPieces) {
    using pieces = std::vector<std::string>;
    struct case_t {
        const char* text;
        const char* delimiters;
        pieces expected;
    };
    const case_t cases[] = {
        {"", ";", {}},
        {"a;b;", ";", {"a", "b"}},
        {";;a;;b;;", ";", {"a", "b"}},
        {";;;", ";", {}},
        {"a b,c", " ,", {"a", "b", "c"}},
        {"abc", ";", {"abc"}},
    };
    for (const case_t& c : cases) {
        EXPECT_EQ(split(c.text, c.delimiters), c.expected) << c.text;
        std::vector<std::wstring> wide_expected;
        for (const std::string& piece : c.expected)
            wide_expected.push_back(utf8_to_wide(piece));
        EXPECT_EQ(wsplit_to_vector(utf8_to_wide(c.text), utf8_to_wide(c.delimiters)), wide_expected);
    }
}

TEST(Joining, JoinEscapesEachPartAndSplitTransformUndoesIt) {
    const std::vector<std::string> parts = {"a.b", "c:d", "e@f^", "", "plain"};
    const std::string joined = join(parts, ":");
    EXPECT_EQ(joined, "a^dot;b:c^2dot;d:e^at;f^up;::plain");
    std::vector<std::string> pieces = {"stale"};
    split_transform(joined, ":", pieces);
    // The empty part is dropped by the split.
    EXPECT_THAT(pieces, ElementsAre("a.b", "c:d", "e@f^", "plain"));
    EXPECT_EQ(join({}, ":"), "");
    EXPECT_EQ(join({"x"}, ", "), "x");
    EXPECT_THAT(split_transform("a^dot;b::c^2dot;", ":", pieces), ElementsAre("a.b", "c:"));
}

TEST(Joining, ConcatAndSemicolon) {
    EXPECT_EQ(append_semicolon("a"), "a;");
    EXPECT_EQ(append_semicolon(""), ";");
    EXPECT_EQ(wstring_concat(std::wstring(L"ab"), std::wstring(L"cd")), L"abcd");
    EXPECT_EQ(wstring_concat(L"\\\\?\\", std::wstring(L"c:\\x")), L"\\\\?\\c:\\x");
    EXPECT_EQ(wstring_concat(static_cast<const wchar_t*>(nullptr), std::wstring(L"x")), L"x");
}

TEST(Trim, BothEnds) {
    EXPECT_EQ(wtrim(L"  a b  ", L" "), L"a b");
    EXPECT_EQ(wtrim(L"   ", L" "), L"");
    EXPECT_EQ(wtrim(L"", L" "), L"");
    EXPECT_EQ(wtrim(L"\t\r\n\x00a0x\x00a0\n", L" \t\v\r\n\x00a0"), L"x");
    EXPECT_EQ(wtrim(L"xax", L"x"), L"a");
    EXPECT_EQ(wtrim(L"abc", L""), L"abc");
}

TEST(Lower, OnlyAsciiCapitals) {
    EXPECT_EQ(lower_wide(L"ABC xyz [@Z] \x00c4\x0130"), L"abc xyz [@z] \x00c4\x0130");
    std::wstring wide = L"MiXeD";
    EXPECT_EQ(&lower_wide_inplace(wide), &wide);
    EXPECT_EQ(wide, L"mixed");
    std::string narrow = "MiXeD \xc3\x84";
    lower_narrow_inplace(narrow);
    EXPECT_EQ(narrow, "mixed \xc3\x84");
}

TEST(Arrays, FindIndexAndAt) {
    std::vector<std::string> items = {"a", "b", "ab"};
    EXPECT_EQ(vec_find(items, "b"), 1);
    EXPECT_EQ(vec_find(items, "A"), -1);
    EXPECT_EQ(vec_find(items, std::string("a\0", 2)), -1);  // exact length counts
    EXPECT_EQ(vec_index_of(items, "ab"), 2);
    EXPECT_EQ(items.size(), 3u);
    EXPECT_EQ(vec_index_of(items, "c"), 3);
    EXPECT_THAT(items, ElementsAre("a", "b", "ab", "c"));
    EXPECT_EQ(vec_at_or_empty(items, 3), "c");
    EXPECT_EQ(vec_at_or_empty(items, 4), "");
    EXPECT_EQ(vec_at_or_empty(items, -1), "");
    EXPECT_EQ(vec_at_or_empty({}, 0), "");
}

}  // namespace
