// The console and debugger storages: the line format, error texts and colour tags.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/format_text.h"
#include "trace/storage_window.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace tracetest {
namespace {

// The line formatter with the output captured (no console: as on the debugger output).
class captured_lines_t final : public tracecore::storage::outputstoragewindow_t {
public:
    std::vector<std::wstring> lines;

protected:
    void output(const std::wstring& line) override { lines.push_back(line); }
};

std::wstring thread_prefix() { return wsformat(L"0x%x ", static_cast<uint32_t>(GetCurrentThreadId())); }

TEST(WindowStorage, LinesShowThreadLastTimeFunctionAndText) {
    captured_lines_t storage;
    storage.write('U', L"before any time", "Early::run");
    storage.write('t', L"09/01/24", "f");
    storage.write('T', L"10:00:00.000", "f");
    storage.write('>', L"Outer::run", "Outer::run");
    storage.write('U', L"hello", "Outer::run");
    storage.write('T', L"10:00:01.500", "f");
    storage.write('U', L"'`I0A`'tagged", "Outer::run");
    storage.write('<', L"", "Outer::run");
    storage.write('N', L"09-01-2024", "f");
    const std::wstring p = thread_prefix();
    EXPECT_THAT(storage.lines, ElementsAre(p + L" Early::run() before any time\n", p + L"10:00:00.000 Outer::run() hello\n",
                                           p + L"10:00:01.500 Outer::run() '`I0A`'tagged\n"));
}

TEST(WindowStorage, ErrorLinesShowTheSystemTextOfTheirCode) {
    captured_lines_t storage;
    storage.write('T', L"10:00:00.000", "f");
    storage.write('E', L"2 file missing", "f");
    storage.write('E', L"0 only the text", "f");
    storage.write('E', L"no_blank", "f");
    storage.write('E', L"536875572 unknown code", "f");  // 0x20001234: no system text
    storage.write('E', L"-1 ", "f");
    const std::wstring system_text = tracecore::storage::system_error_text(2);
    ASSERT_FALSE(system_text.empty());
    EXPECT_EQ(system_text.find_first_of(L"\r\n"), std::wstring::npos);
    const std::wstring p = thread_prefix() + L"10:00:00.000 f() *ERR* ";
    EXPECT_THAT(storage.lines,
                ElementsAre(p + system_text + L" file missing\n", p + L"only the text\n", p + L"no_blank\n",
                            p + L"20001234 unknown code\n",
                            p + (tracecore::storage::system_error_text(-1).empty()
                                     ? std::wstring(L"FFFFFFFF")
                                     : tracecore::storage::system_error_text(-1)) + L" \n"));
}

// The console of the process: this storage allocates one (the test program has none of its own)
// and frees it when it is destroyed.
class ConsoleStorage : public ::testing::Test {
protected:
    // The characters and colours of the first `count` cells of a row of the active screen buffer.
    static bool read_row(SHORT row, std::wstring& text, std::vector<WORD>& colours, DWORD count = 80) {
        HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        if (screen == INVALID_HANDLE_VALUE)
            return false;
        text.assign(count, L' ');
        colours.assign(count, 0);
        DWORD read = 0;
        const bool ok = ReadConsoleOutputCharacterW(screen, &text[0], count, COORD{0, row}, &read) &&
                        ReadConsoleOutputAttribute(screen, colours.data(), count, COORD{0, row}, &read);
        CloseHandle(screen);
        return ok;
    }
};

TEST_F(ConsoleStorage, TagsColourTheConsoleAndErrorsAreRed) {
    {
        tracecore::storage::outputstorageconsole_t storage;
        storage.write('T', L"10:00:00.000", "f");
        storage.write('U', L"'`I0A`'hello", "Fn");
        storage.write('U', L"plain", "Fn");
        storage.write('U', L"'`I1F`'kept", "Fn");
        storage.write('E', L"0 bad", "Fn");
        storage.write('>', L"never shown", "Fn");

        wchar_t title[300];
        ASSERT_GT(GetConsoleTitleW(title, 300), 0u);
        EXPECT_EQ(std::wstring(title).substr(0, 5), L"DBG: ");
        CONSOLE_SCREEN_BUFFER_INFO info;
        HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(screen, INVALID_HANDLE_VALUE);
        ASSERT_TRUE(GetConsoleScreenBufferInfo(screen, &info));
        CloseHandle(screen);
        EXPECT_EQ(info.dwSize.X, 140);
        EXPECT_EQ(info.dwSize.Y, 1024);

        const std::wstring p = thread_prefix() + L"10:00:00.000 Fn() ";
        const struct {
            std::wstring text;
            WORD colour;
        } rows[] = {
            {p + L"hello", 10},
            {p + L"plain", 7},
            {p + L"'`I1F`'kept", 7},
            {p + L"*ERR* bad", 12},
        };
        for (SHORT row = 0; row < 4; ++row) {
            std::wstring text;
            std::vector<WORD> colours;
            ASSERT_TRUE(read_row(row, text, colours));
            EXPECT_EQ(text.substr(0, rows[row].text.size()), rows[row].text) << row;
            EXPECT_EQ(colours[0], rows[row].colour) << row;
            // The colour ends with the line: the cells after it have the default colour again.
            EXPECT_EQ(colours[rows[row].text.size() + 2], 7) << row;
        }
        std::wstring text;
        std::vector<WORD> colours;
        ASSERT_TRUE(read_row(4, text, colours));
        EXPECT_EQ(text.find_first_not_of(L' '), std::wstring::npos) << "'>' records are not shown";
    }
    // The storage allocated the console and freed it.
    HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(screen, INVALID_HANDLE_VALUE);
    if (screen != INVALID_HANDLE_VALUE)
        CloseHandle(screen);
}

TEST_F(ConsoleStorage, AConsoleTheProcessHadIsUsedAndLeftToIt) {
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    {
        tracecore::storage::outputstorageconsole_t storage;
        storage.write('U', L"into the existing console", "Fn");
    }
    std::wstring text;
    std::vector<WORD> colours;
    ASSERT_TRUE(read_row(0, text, colours)) << "the process's own console was freed";
    EXPECT_NE(text.find(L"Fn() into the existing console"), std::wstring::npos);
    FreeConsole();
}

TEST(ConsoleControl, CtrlCAndClosingDoNotEndTheProcess) {
    using tracecore::storage::console_ctrl_handler;
    EXPECT_TRUE(console_ctrl_handler(CTRL_C_EVENT));
    EXPECT_FALSE(console_ctrl_handler(CTRL_BREAK_EVENT));
    EXPECT_TRUE(console_ctrl_handler(CTRL_CLOSE_EVENT));
    EXPECT_FALSE(console_ctrl_handler(CTRL_LOGOFF_EVENT));
    EXPECT_FALSE(console_ctrl_handler(CTRL_SHUTDOWN_EVENT));
    EXPECT_FALSE(console_ctrl_handler(77));
}

}  // namespace
}  // namespace tracetest
