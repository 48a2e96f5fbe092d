// File existence, read-only mapping, text lines, the file-load exception and critical sections.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "support/fileload_error.h"
#include "support/files.h"
#include "support/scoped_lock.h"
#include "support/text.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A folder of this test's own under the temporary folder, removed at the end.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        folder_ = std::wstring(temp) + L"hv_support_files_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(folder_.c_str(), nullptr);
    }
    void TearDown() override {
        for (const std::wstring& path : created_)
            DeleteFileW(path.c_str());
        RemoveDirectoryW((folder_ + L"sub").c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    std::wstring write_file(const std::wstring& name, const std::string& bytes) {
        const std::wstring path = folder_ + name;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        if (!bytes.empty())
            WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        created_.push_back(path);
        return path;
    }
    std::vector<std::string> lines_of(const std::string& bytes) {
        std::vector<std::string> lines = {"stale"};
        read_text_lines(write_file(L"lines.txt", bytes), lines);
        return lines;
    }
    std::wstring folder_;
    std::vector<std::wstring> created_;
};

TEST_F(Files, ExistsOnlyForFiles) {
    const std::wstring path = write_file(L"present.txt", "x");
    CreateDirectoryW((folder_ + L"sub").c_str(), nullptr);
    EXPECT_TRUE(file_exists(path));
    EXPECT_FALSE(file_exists(folder_ + L"missing.txt"));
    EXPECT_FALSE(file_exists(folder_ + L"sub"));
    EXPECT_TRUE(file_exists(folder_ + L"pres*.txt"));  // the first match counts
    EXPECT_FALSE(file_exists(L""));
}

TEST_F(Files, MapGivesTheWholeFile) {
    const std::wstring path = write_file(L"mapped.bin", std::string("abc\0def", 7));
    mapped_view_t view = map_file_readonly(path);
    ASSERT_TRUE(view);
    EXPECT_EQ(view.size(), 7u);
    EXPECT_EQ(std::string(view.bytes(), view.size()), std::string("abc\0def", 7));

    mapped_view_t moved = std::move(view);
    EXPECT_FALSE(view);
    EXPECT_TRUE(moved);
    moved.unmap();
    EXPECT_FALSE(moved);
    EXPECT_EQ(moved.address(), nullptr);
}

TEST_F(Files, MapOfEmptyOrMissingFileIsEmpty) {
    EXPECT_FALSE(map_file_readonly(write_file(L"empty.txt", "")));
    EXPECT_FALSE(map_file_readonly(folder_ + L"missing.txt"));
    const mapped_view_t missing = map_file_readonly(folder_ + L"missing.txt");
    EXPECT_EQ(missing.size(), 0u);
}

// The size is read before the mapping is made; a file over the limit gives an empty view and
// its size, also above 4 GiB, where the size's low 32 bits alone would look small.
TEST_F(Files, MapWithALimitRefusesLargerFiles) {
    const std::wstring path = write_file(L"limited.bin", "0123456789");
    struct row_t {
        uint64_t limit;
        bool mapped;
    } rows[] = {{9, false}, {10, true}, {UINT64_MAX, true}};
    for (const row_t& r : rows) {
        uint64_t size = 1;
        const mapped_view_t view = map_file_readonly(path, r.limit, size);
        EXPECT_EQ(static_cast<bool>(view), r.mapped) << r.limit;
        EXPECT_EQ(size, 10u) << r.limit;
        if (view) {
            EXPECT_EQ(std::string(view.bytes(), view.size()), "0123456789");
        }
    }
    uint64_t size = 1;
    EXPECT_FALSE(map_file_readonly(folder_ + L"missing.txt", 100, size));
    EXPECT_EQ(size, 0u);

    const std::wstring huge = write_file(L"huge.bin", "x");
    HANDLE file = CreateFileW(huge.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    end.QuadPart = (4ll << 30) + 10;  // sparse: no disk space is taken
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
    EXPECT_FALSE(map_file_readonly(huge, UINT64_MAX, size));
    EXPECT_EQ(size, (4ull << 30) + 10);
    EXPECT_FALSE(map_file_readonly(huge)) << "a view cannot hold it";
}

TEST_F(Files, LinesEndAtCrOrLfAndEmptyLinesVanish) {
    EXPECT_THAT(lines_of("a\r\n\r\nb"), ElementsAre("a", "b"));
    EXPECT_THAT(lines_of("one\ntwo\rthree\n\r\n"), ElementsAre("one", "two", "three"));
    EXPECT_THAT(lines_of("\r\n\n\r"), IsEmpty());
    EXPECT_THAT(lines_of("  spaced  \n\tx"), ElementsAre("  spaced  ", "\tx"));
    EXPECT_THAT(lines_of(""), IsEmpty());
}

TEST_F(Files, LinesStopAtTheFirstNul) {
    EXPECT_THAT(lines_of(std::string("ab\ncd\0ef\ngh", 11)), ElementsAre("ab", "cd"));
    EXPECT_THAT(lines_of(std::string("\0abc", 4)), IsEmpty());
    // UTF-16 text ends at its first NUL byte.
    EXPECT_THAT(lines_of(std::string("a\0b\0", 4)), ElementsAre("a"));
}

TEST_F(Files, FileOfExactlyOnePageIsReadToItsSize) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    std::string bytes(info.dwPageSize, 'x');
    bytes[100] = '\n';
    const std::vector<std::string> lines = lines_of(bytes);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 100u);
    EXPECT_EQ(lines[1].size(), info.dwPageSize - 101);
}

TEST_F(Files, ManyLinesAndBytesKeptAsTheyAre) {
    std::string bytes;
    for (int i = 0; i < 500; ++i)
        bytes += "line " + std::to_string(i) + " caf\xc3\xa9\r\n";
    const std::vector<std::string> lines = lines_of(bytes);
    ASSERT_EQ(lines.size(), 500u);
    EXPECT_EQ(lines[0], "line 0 caf\xc3\xa9");
    EXPECT_EQ(lines[499], "line 499 caf\xc3\xa9");
}

TEST_F(Files, MissingFileGivesNoLines) {
    std::vector<std::string> lines = {"stale"};
    read_text_lines(folder_ + L"missing.txt", lines);
    EXPECT_THAT(lines, IsEmpty());
}

TEST_F(Files, TheCheckedReadTellsAnEmptyFileFromOneThatCannotBeRead) {
    std::vector<std::string> lines = {"stale"};
    EXPECT_TRUE(read_text_lines_checked(write_file(L"empty.txt", ""), lines));
    EXPECT_THAT(lines, IsEmpty());
    const std::wstring path = write_file(L"two.txt", "a\r\nb");
    EXPECT_TRUE(read_text_lines_checked(path, lines));
    EXPECT_THAT(lines, ElementsAre("a", "b"));
    lines = {"stale"};
    EXPECT_FALSE(read_text_lines_checked(folder_ + L"missing.txt", lines));
    EXPECT_THAT(lines, IsEmpty());
    // Held open for writing by another program: no lines, and not read.
    HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    lines = {"stale"};
    EXPECT_FALSE(read_text_lines_checked(path, lines));
    EXPECT_THAT(lines, IsEmpty());
    CloseHandle(writer);
}

TEST(FileloadError, CarriesCodeAndPathAsUtf8) {
    try {
        throw errors::fileload_error(errors::fileload_notfound, L"c:\\caf\x00e9.xml");
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "c:\\caf\xc3\xa9.xml");
        const auto* load_error = dynamic_cast<const errors::fileload_error*>(&error);
        ASSERT_NE(load_error, nullptr);
        EXPECT_EQ(load_error->code, 1);
    }
}

TEST(FileloadError, StatusNames) {
    const std::pair<int32_t, const char*> names[] = {
        {0, "undef"}, {1, "notfound"}, {2, "noaccess"}, {3, "badfile"}, {4, "badcrc"},
        {5, "nodll"}, {6, "[6]"},      {-1, "[-1]"},
    };
    for (const auto& name : names)
        EXPECT_EQ(errors::fileload_status_name(name.first), name.second);
}

TEST(ScopedLock, UnlockLeavesEarlyAndOnlyOnce) {
    critical_section_t section;
    auto other_thread_can_enter = [&] {
        bool entered = false;
        std::thread other([&] {
            entered = TryEnterCriticalSection(section.native()) != FALSE;
            if (entered)
                section.leave();
        });
        other.join();
        return entered;
    };
    {
        scoped_lock_t hold(section);
        EXPECT_FALSE(other_thread_can_enter());
        hold.unlock();
        EXPECT_TRUE(other_thread_can_enter());
        hold.unlock();  // a second unlock does nothing
    }
    EXPECT_TRUE(other_thread_can_enter());
}

}  // namespace
