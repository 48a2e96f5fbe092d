// Where the trace file goes, and which old trace files are scheduled for deletion.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/paths.h"
#include "tests/support/test_files.h"
#include "trace/trace_file_cleanup.h"
#include "trace/trace_file_name.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace tracetest {
namespace {

// "0.tav_<host>.<pid>.HvFeedbackIe8.dll..<session>.trc3": the name's pieces in their order.
std::wstring generated_name() {
    return L"0.tav_trace_test." + std::to_wstring(GetCurrentProcessId()) + L".HvFeedbackIe8.dll.." +
           std::to_wstring(tracecore::current_session_id()) + L".trc3";
}

TEST(TraceFileName, ConfiguredFileNameIsTheWholePathAsItStands) {
    EXPECT_EQ(tracecore::make_trace_file_name(L"C:\\ignored", L"  C:\\logs/my trace.log  ", true),
              L"C:\\logs/my trace.log");
    EXPECT_EQ(tracecore::make_trace_file_name(L"", L"relative.trc3", true), L"relative.trc3");
}

TEST(TraceFileName, GeneratedNameInTheConfiguredFolder) {
    struct case_t {
        const wchar_t* trace_path;
        const wchar_t* folder;
    };
    const case_t cases[] = {
        {L"C:\\traces", L"C:\\traces\\"},
        {L"  C:\\traces\\  ", L"C:\\traces\\"},
        {L"C:/traces/deep", L"C:/traces/deep/"},   // forward slashes only: forward slashes throughout
        {L"C:/traces/", L"C:/traces/"},
        {L"C:\\mixed/parts", L"C:\\mixed\\parts\\"},  // the first separator wins
        {L"\\\\server\\share", L"\\\\server\\share\\"},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(tracecore::make_trace_file_name(c.trace_path, L"", false), c.folder + generated_name())
            << testing::PrintToString(std::wstring(c.trace_path));
}

TEST(TraceFileName, WithoutAFolderTheLibrarysOwnFolderServes) {
    std::wstring own_folder;
    split_dir_file(get_module_file_name(nullptr), &own_folder, nullptr);
    const std::wstring name = tracecore::make_trace_file_name(L"   ", L"   ", true);
    EXPECT_EQ(name, own_folder + generated_name());
    EXPECT_NE(name.find(L".HvFeedbackIe8.dll.."), std::wstring::npos);
}

TEST(TraceFileName, FolderIsCreatedOnlyWhenAsked) {
    hvtest::temp_folder_t folder{L"trace"};
    const std::wstring deep = folder.path() + L"a\\b\\c";
    tracecore::make_trace_file_name(deep, L"", false);
    EXPECT_FALSE(hvtest::path_exists(deep));
    EXPECT_EQ(tracecore::make_trace_file_name(deep, L"", true), deep + L"\\" + generated_name());
    EXPECT_TRUE(hvtest::path_exists(deep));
}

TEST(TraceFileCleanup, OnlyTraceFilesOfAnAbsoluteFolderAreChosen) {
    hvtest::temp_folder_t folder{L"trace"};
    for (const wchar_t* name : {L"one.trc3", L"Two.TRC3", L"0.tav_x.1.HvFeedbackIe8.dll..1.trc3", L"notes.txt",
                                L"almost.trc3x", L"trc3"})
        ASSERT_TRUE(hvtest::write_file(folder.path() + name, "x"));
    ASSERT_TRUE(CreateDirectoryW((folder.path() + L"folder.trc3").c_str(), nullptr));
    const std::wstring base = folder.path().substr(0, folder.path().size() - 1);  // without its backslash
    EXPECT_THAT(tracecore::trace_files_to_delete(base, L""),
                UnorderedElementsAre(folder.path() + L"one.trc3", folder.path() + L"Two.TRC3",
                                     folder.path() + L"0.tav_x.1.HvFeedbackIe8.dll..1.trc3"));
    EXPECT_THAT(tracecore::trace_files_to_delete(L"relative\\folder", L""), IsEmpty());
    EXPECT_THAT(tracecore::trace_files_to_delete(folder.path() + L"missing", L""), IsEmpty());
}

TEST(TraceFileCleanup, ConfiguredFileIsTheOnlyOneChosen) {
    hvtest::temp_folder_t folder{L"trace"};
    ASSERT_TRUE(hvtest::write_file(folder.path() + L"my.log", "x"));
    ASSERT_TRUE(hvtest::write_file(folder.path() + L"other.log", "x"));
    ASSERT_TRUE(hvtest::write_file(folder.path() + L"old.trc3", "x"));
    EXPECT_THAT(tracecore::trace_files_to_delete(folder.path(), L" " + folder.path() + L"my.log "),
                ElementsAre(folder.path() + L"my.log"));
    EXPECT_THAT(tracecore::trace_files_to_delete(L"", folder.path() + L"missing.log"), IsEmpty());
    EXPECT_THAT(tracecore::trace_files_to_delete(L"", folder.path()), IsEmpty());  // a folder is never chosen
    EXPECT_THAT(tracecore::trace_files_to_delete(L"", L"my.log"), IsEmpty());       // nor a relative path
}

TEST(TraceFileCleanup, WininitLinesGoUnderTheRenameSection) {
    const std::string lines = "NUL=C:\\A.TRC\r\n";
    struct case_t {
        const char* content;
        std::string expected;
    };
    const case_t cases[] = {
        {"", "[rename]\r\n" + lines},
        {"[other]\r\nx=1\r\n", "[other]\r\nx=1\r\n[rename]\r\n" + lines},
        {"[rename]\r\nNUL=C:\\OLD\r\n", "[rename]\r\n" + lines + "NUL=C:\\OLD\r\n"},
        {"[x]\r\n[Rename]\r\n", "[x]\r\n[Rename]\r\n" + lines},
        {"[RENAME]", "[RENAME]" + lines},  // no line end after the section line
        {"[Rename]\n[rename]\n", "[Rename]\n[rename]\n" + lines},  // "[rename]" is looked for first
    };
    for (const case_t& c : cases)
        EXPECT_EQ(tracecore::insert_wininit_lines(c.content, lines), c.expected) << c.content;
}

}  // namespace
}  // namespace tracetest
