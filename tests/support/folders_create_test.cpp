#include <gtest/gtest.h>

#include <string>

#include "support/folders.h"
#include "tests/support/settings_test_env.h"

namespace {

// Found by a listing through the long form, whatever its length.
bool folder_is_there(const std::wstring& path)
{
    WIN32_FIND_DATAW data;
    HANDLE found = FindFirstFileW((L"\\\\?\\" + path + L"\\*").c_str(), &data);
    if (found == INVALID_HANDLE_VALUE)
        return false;
    FindClose(found);
    return true;
}

std::wstring slashes(std::wstring path)
{
    for (wchar_t& c : path)
        if (c == L'\\')
            c = L'/';
    return path;
}

class CreateDirectories : public ::testing::Test {
protected:
    hvtest::temp_folder_t base_{L"folders"};
    const std::wstring& base() const { return base_.path(); }
};

TEST_F(CreateDirectories, CreatesEveryMissingLevel)
{
    const struct {
        std::wstring path;
        std::wstring check;
    } cases[] = {
        {base() + L"a\\b\\c", base() + L"a\\b\\c"},
        {base() + L"a\\b\\c", base() + L"a\\b\\c"},  // exists already
        {base() + L"d\\e\\", base() + L"d\\e"},
        {slashes(base()) + L"f/g", base() + L"f\\g"},
        {L"\\\\?\\" + base() + L"h\\i", base() + L"h\\i"},
        // Parsed like a UNC path: the walk starts after "\\.\C:\".
        {L"\\\\.\\" + base() + L"unc\\j", base() + L"unc\\j"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(create_directories(c.path)) << testing::PrintToString(c.path);
        EXPECT_TRUE(folder_is_there(c.check)) << testing::PrintToString(c.check);
        EXPECT_TRUE(directory_exists(c.check));
    }
}

TEST_F(CreateDirectories, FailsBelowAFileAndOnNothing)
{
    ASSERT_TRUE(hvtest::write_file(base() + L"file.txt", "x"));
    EXPECT_FALSE(create_directories(base() + L"file.txt\\sub"));
    EXPECT_FALSE(create_directories(base() + L"file.txt"));
    EXPECT_FALSE(directory_exists(base() + L"file.txt"));
    EXPECT_FALSE(create_directories(L""));
    EXPECT_FALSE(create_directories(L"\\\\?\\"));
}

TEST_F(CreateDirectories, LongPathsGoThroughTheLongForm)
{
    std::wstring deep = base();
    while (deep.size() < 249)
        deep += L"level0123\\";
    deep.resize(249);
    if (deep.back() == L'\\')
        deep.back() = L'x';
    ASSERT_EQ(deep.size(), 249u);
    EXPECT_TRUE(create_directories(deep));
    EXPECT_TRUE(folder_is_there(deep));

    std::wstring deeper = deep;
    while (deeper.size() < 400)
        deeper += L"\\more01234";
    EXPECT_TRUE(create_directories(deeper));
    EXPECT_TRUE(folder_is_there(deeper));
    EXPECT_TRUE(directory_exists(deeper));
    EXPECT_TRUE(create_directories(deeper));  // and again, now that it exists
}

TEST(LongPath, PrefixRules)
{
    const std::wstring at_limit = L"C:\\" + std::wstring(245, L'a');  // 248 characters
    const std::wstring over = at_limit + L"b";
    ASSERT_EQ(at_limit.size(), 248u);
    EXPECT_EQ(to_long_path(at_limit), at_limit);
    EXPECT_EQ(to_long_path(over), L"\\\\?\\" + over);
    EXPECT_EQ(to_long_path(slashes(over)), L"\\\\?\\" + over);  // the long form takes backslashes only
    EXPECT_EQ(to_long_path(L"\\\\?\\" + over), L"\\\\?\\" + over);
    const std::wstring relative(300, L'r');
    EXPECT_EQ(to_long_path(relative), relative);
    const std::wstring unc = L"\\\\server\\share\\" + std::wstring(260, L'u');
    EXPECT_EQ(to_long_path(unc), L"\\\\?\\UNC\\server\\share\\" + std::wstring(260, L'u'));
    EXPECT_EQ(to_long_path(L"C:\\short"), L"C:\\short");

    EXPECT_EQ(add_long_path_prefix(L"C:/a/b"), L"\\\\?\\C:\\a\\b");
    EXPECT_EQ(add_long_path_prefix(L"\\\\?\\C:\\a"), L"\\\\?\\C:\\a");
    EXPECT_EQ(strip_long_path_prefix(L"\\\\?\\C:\\a"), L"C:\\a");
    EXPECT_EQ(strip_long_path_prefix(L"\\\\?\\UNC\\server\\share\\a"), L"\\\\server\\share\\a");
    EXPECT_EQ(strip_long_path_prefix(L"C:\\a"), L"C:\\a");
    EXPECT_TRUE(has_long_path_prefix(L"\\\\?\\"));
    EXPECT_FALSE(has_long_path_prefix(L"\\\\?"));
    EXPECT_FALSE(has_long_path_prefix(L"\\\\.\\C:"));
}

}  // namespace
