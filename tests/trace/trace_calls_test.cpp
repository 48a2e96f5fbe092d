// trace_printf, the error calls, trace_lasterror, check_hr and the category test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "support/text.h"
#include "tests/trace/trace_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace tracetest {
namespace {

class TraceCalls : public TracingOn {
protected:
    // The records after the date and time records of the test's first record.
    std::vector<record_t> lines_only() {
        std::vector<record_t> result;
        for (const record_t& record : recorded())
            if (record.type != 't' && record.type != 'T')
                result.push_back(record);
        return result;
    }
    std::wstring only_text(char type) {
        const std::vector<record_t> records = lines_only();
        EXPECT_EQ(records.size(), 1u);
        if (records.size() != 1)
            return L"<" + std::to_wstring(records.size()) + L" records>";
        EXPECT_EQ(records[0].type, type);
        return records[0].text;
    }
};

TEST_F(TraceCalls, PrintfReadsStringAndCharacterArgumentsAsTheFormatMeansThem) {
    struct case_t {
        const char* name;
        std::function<void()> call;
        const wchar_t* expected;
    };
    const case_t cases[] = {
        {"plain %s", [] { trace_printf("%s", "narrow"); }, L"narrow"},
        {"%s between text", [] { trace_printf("<%s>", "x"); }, L"<x>"},
        {"%c", [] { trace_printf("%c%c", 'o', 'k'); }, L"ok"},
        {"left-aligned width", [] { trace_printf("[%-6s]", "ab"); }, L"[ab    ]"},
        {"width and precision", [] { trace_printf("[%5.2s]", "abc"); }, L"[   ab]"},
        {"star width", [] { trace_printf("[%*s]", 4, "a"); }, L"[   a]"},
        {"width on %c", [] { trace_printf("[%3c]", 'z'); }, L"[  z]"},
        {"explicit narrow", [] { trace_printf("%hs", "n"); }, L"n"},
        {"%S and %C read narrow too", [] { trace_printf("%S|%-4S|%C", "n", "m", 'c'); }, L"n|m   |c"},
        {"%ls is wide", [] { trace_printf("%ls|%-5ls|", L"w", L"v"); }, L"w|v    |"},
        {"%ws and %lc are wide", [] { trace_printf("%ws%lc", L"w", L'\x20ac'); }, L"w\x20ac"},
        {"%% stays literal", [] { trace_printf("100%%"); }, L"100%"},
        {"%% before s", [] { trace_printf("%%s %s", "x"); }, L"%s x"},
        {"numbers", [] { trace_printf("%d %x %04X %u", -42, 255, 0x1f, 7u); }, L"-42 ff 001F 7"},
        {"64-bit", [] { trace_printf("%I64x %s", 0x123456789abcULL, "after"); }, L"123456789abc after"},
        {"pointer", [] { trace_printf("%p", reinterpret_cast<void*>(0x1234)); }, L"00001234"},
        {"left star width", [] { trace_printf("[%-*s]", 3, "a"); }, L"[a  ]"},
        {"negative star width", [] { trace_printf("[%*d]", -3, 1); }, L"[1  ]"},
        {"star precision", [] { trace_printf("[%.*s]", 2, "abc"); }, L"[ab]"},
        {"ll is 64-bit", [] { trace_printf("%lld %d", -5000000000LL, 7); }, L"-5000000000 7"},
        {"unknown conversion takes nothing", [] { trace_printf("%y %d", 3); }, L"%y 3"},
        {"%n is never stored through", [] { trace_printf("a%nb %d", static_cast<int*>(nullptr), 4); }, L"a%nb 4"},
        {"floating values are skipped", [] { trace_printf("%f %d", 1.5, 6); }, L"%f 6"},
    };
    for (const case_t& c : cases) {
        clear_recorded();
        c.call();
        EXPECT_EQ(wide_to_utf8(only_text('U')), wide_to_utf8(c.expected)) << c.name;
    }
}

// Narrow trace texts hold UTF-8: string arguments, the format itself and error texts.
TEST_F(TraceCalls, NarrowTextsAreDecodedAsUtf8) {
    const char* cafe = "caf\xC3\xA9";
    const char* x_euro_y = "x\xE2\x82\xACy";
    struct case_t {
        const char* name;
        std::function<void()> call;
        char type;
        const wchar_t* expected;
    };
    const case_t cases[] = {
        {"%s", [&] { trace_printf("%s", cafe); }, 'U', L"caf\u00E9"},
        {"%hs", [&] { trace_printf("<%hs>", x_euro_y); }, 'U', L"<x\u20ACy>"},
        {"%S", [&] { trace_printf("%S", x_euro_y); }, 'U', L"x\u20ACy"},
        {"width counts characters", [&] { trace_printf("[%6s]", cafe); }, 'U', L"[  caf\u00E9]"},
        {"format", [] { trace_printf("\xE2\x82\xAC %d", 5); }, 'U', L"\u20AC 5"},
        {"error text", [&] { trace_error(x_euro_y, 2); }, 'E', L"2 x\u20ACy"},
        {"two error texts", [&] { trace_error_texts(cafe, x_euro_y); }, 'E', L"0 caf\u00E9x\u20ACy"},
        {"check_hr expression", [&] { check_hr(E_FAIL, "f.cpp", 3, cafe); }, 'E', L"-2147467259 [3 : f.cpp] caf\u00E9"},
    };
    for (const case_t& c : cases) {
        clear_recorded();
        c.call();
        EXPECT_EQ(wide_to_utf8(only_text(c.type)), wide_to_utf8(c.expected)) << c.name;
    }
}

TEST_F(TraceCalls, PrintfCutsAt399Characters) {
    for (std::size_t length : {398u, 399u, 400u, 1000u}) {
        clear_recorded();
        const std::string text(length, 'a');
        trace_printf("%s", text.c_str());
        EXPECT_EQ(only_text('U').size(), std::min<std::size_t>(length, 399)) << length;
    }
}

TEST_F(TraceCalls, PrintfWithEmptyOrNullFormatWritesNothing) {
    trace_printf("");
    trace_printf(nullptr);
    EXPECT_THAT(recorded(), IsEmpty());
}

TEST_F(TraceCalls, ErrorRecordsCarryTheCodeInDecimalBeforeTheText) {
    struct case_t {
        std::function<void()> call;
        const char* expected;
    };
    const case_t cases[] = {
        {[] { trace_error("open failed", -2147024894); }, "-2147024894 open failed"},
        {[] { trace_error(nullptr, 5); }, "5 "},
        {[] { trace_werror(L"wide text", 7); }, "7 wide text"},
        {[] { trace_werror(nullptr, -1); }, "-1 "},
        {[] { trace_error_texts("first ", "second"); }, "0 first second"},
        {[] { trace_error_texts(nullptr, "only"); }, "0 only"},
    };
    for (const case_t& c : cases) {
        clear_recorded();
        c.call();
        EXPECT_EQ(wide_to_utf8(only_text('E')), c.expected);
    }
}

TEST_F(TraceCalls, LongErrorTextIsKeptWhole) {
    const std::string text(5000, 'e');
    trace_error(text.c_str(), 1);
    EXPECT_EQ(only_text('E'), L"1 " + std::wstring(5000, L'e'));
}

TEST_F(TraceCalls, TextCallsDecodeUtf8AndTakeWideText) {
    trace_text("caf\xc3\xa9");
    trace_wtext(L"wide \x20ac");
    trace_text(nullptr);
    const std::vector<record_t> records = lines_only();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].text, L"caf\x00e9");
    EXPECT_EQ(records[1].text, L"wide \x20ac");
    EXPECT_EQ(records[2].text, L"");
}

TEST_F(TraceCalls, LastErrorIsReportedAsAnHresultOnlyWhenItIsAFailure) {
    struct case_t {
        DWORD last_error;
        const char* expected;  // null: nothing written
    };
    const case_t cases[] = {
        {0, nullptr},
        {ERROR_ACCESS_DENIED, "-2147024891 reading"},     // 0x80070005
        {ERROR_CANCELLED, "-2147023673 reading"},         // 0x800704C7
        {0x80004005u, "-2147467259 reading"},             // E_FAIL, no facility bits: reported as it is
        {0x8007000Eu, "-2147024882 reading"},             // E_OUTOFMEMORY
        {0x00070005u, nullptr},                           // facility bits, not negative
        {0x00040000u, nullptr},
    };
    for (const case_t& c : cases) {
        clear_recorded();
        SetLastError(c.last_error);
        trace_lasterror("reading");
        EXPECT_EQ(GetLastError(), c.last_error) << "the last error survives tracing";
        if (c.expected)
            EXPECT_EQ(wide_to_utf8(only_text('E')), c.expected) << c.last_error;
        else
            EXPECT_THAT(lines_only(), IsEmpty()) << c.last_error;
    }
}

TEST_F(TraceCalls, TraceCallsKeepTheLastError) {
    // Long texts too: their conversions go past the short buffers, which sets the last error.
    const std::string long_text(1000, 'x');
    const std::wstring long_wide(1000, L'w');
    const std::function<void()> calls[] = {
        [] { trace_text("line"); },
        [] { trace_printf("%d", 1); },
        [] { trace_error("e", 1); },
        [&] { trace_text(long_text.c_str()); },
        [&] { trace_wtext(long_wide.c_str()); },
        [&] { trace_printf(long_text.c_str()); },
        [&] { trace_error(long_text.c_str(), 1); },
        [&] { trace_werror(long_wide.c_str(), 1); },
        [&] { trace_error_texts(long_text.c_str(), "b"); },
        [&] { check_hr(E_FAIL, "f.cpp", 1, long_text.c_str()); },
        [&] {
            TRACE_FUNCTION("Keeper::run");
            trace_text(long_text.c_str());
        },
    };
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        calls[i]();
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << "call " << i;
    }
}

TEST_F(TraceCalls, CheckHrTracesFailuresWithLineFileNameAndExpression) {
    struct case_t {
        HRESULT result;
        const char* path;
        const char* expected;  // null: nothing written
    };
    const case_t cases[] = {
        {S_OK, "c:\\src\\Controls", nullptr},
        {S_FALSE, "c:\\src\\Controls", nullptr},
        {E_FAIL, "c:\\src\\include_extension\\Controls", "-2147467259 [12 : Controls] doc->get_all(&all)"},
        {E_FAIL, "/work/src/include_extension/Controls.cpp", "-2147467259 [12 : Controls.cpp] doc->get_all(&all)"},
        {E_NOINTERFACE, "a/b\\c.cpp", "-2147467262 [12 : c.cpp] doc->get_all(&all)"},
        {E_FAIL, "c:/mixed\\name.cpp", "-2147467259 [12 : name.cpp] doc->get_all(&all)"},
        {E_FAIL, "plain.cpp", "-2147467259 [12 : plain.cpp] doc->get_all(&all)"},
        {E_FAIL, "ends\\", "-2147467259 [12 : ] doc->get_all(&all)"},
    };
    for (const case_t& c : cases) {
        clear_recorded();
        EXPECT_EQ(check_hr(c.result, c.path, 12, "doc->get_all(&all)"), c.result);
        if (c.expected)
            EXPECT_EQ(wide_to_utf8(only_text('E')), c.expected) << c.path;
        else
            EXPECT_THAT(lines_only(), IsEmpty());
    }
}

TEST_F(TraceCalls, CheckHrMacroPassesThisFileAndLine) {
    const int line = __LINE__ + 1;
    const HRESULT result = CHECK_HR(E_POINTER);
    EXPECT_EQ(result, E_POINTER);
    EXPECT_EQ(wide_to_utf8(only_text('E')),
              "-2147467261 [" + std::to_string(line) + " : trace_calls_test.cpp] E_POINTER");
}

TEST_F(TraceCalls, CheckHrCutsItsTextAt2047Characters) {
    const std::string expression(3000, 'x');
    check_hr(E_FAIL, "f.cpp", 1, expression.c_str());
    const std::wstring text = only_text('E');
    const std::wstring prefix = L"-2147467259 ";
    ASSERT_EQ(text.compare(0, prefix.size(), prefix), 0);
    EXPECT_EQ(text.size() - prefix.size(), 2047u);
}

TEST_F(TraceCalls, NothingIsWrittenWhileTracingIsOff) {
    tracecore::set_trace_mode(tracecore::trace_mode_off);
    {
        TRACE_FUNCTION("Off::run");
        trace_text("t");
        trace_wtext(L"w");
        trace_printf("%s", "p");
        trace_error("e", 1);
        trace_werror(L"e", 1);
        trace_error_texts("a", "b");
        SetLastError(5);
        trace_lasterror("l");
        check_hr(E_FAIL, "f", 1, "x");
    }
    EXPECT_FALSE(trace_is_on());
    EXPECT_THAT(recorded(), IsEmpty());
}

TEST_F(TraceCalls, CategoryTestNeedsEveryGivenBit) {
    tracecore::trace_category_mask = 0;
    EXPECT_FALSE(trace_category_on(0x1));
    tracecore::trace_category_mask = 0x4;
    EXPECT_FALSE(trace_category_on(0x6));
    EXPECT_TRUE(trace_category_on(0x4));
    tracecore::trace_category_mask = 0x6;
    EXPECT_TRUE(trace_category_on(0x6));
    EXPECT_TRUE(trace_category_on(0x2));
    EXPECT_FALSE(trace_category_on(0xE));
}

TEST(OsVersion, VersionRecordIsReadAndNamesTheGlobalLock) {
    // The tests run on an NT system of Windows 2000 or later (Wine reports Windows 7).
    const OSVERSIONINFOW info = get_os_version();
    EXPECT_EQ(info.dwOSVersionInfoSize, sizeof(OSVERSIONINFOW));
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_GE(info.dwMajorVersion, 5u);
    EXPECT_TRUE(os_is_win2000_or_later());
    EXPECT_TRUE(os_is_xp_or_later());
    EXPECT_TRUE(os_is_nt4_or_later());
    EXPECT_EQ(tracecore::trace_lock_name(), L"Global\\__HV_TRACE_MUTEX__");
}

}  // namespace
}  // namespace tracetest
