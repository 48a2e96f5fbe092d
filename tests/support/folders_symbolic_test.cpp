#include <gtest/gtest.h>

#include <string>

#include "support/folders.h"
#include "tests/support/folders_test_env.h"
#include "tests/support/settings_test_env.h"

namespace {

TEST(SymbolicPath, FoldersBecomePrefixes)
{
    const struct {
        const wchar_t* path;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\Users\\Tester\\AppData\\Roaming\\Halvorn\\TAV\\Templates\\Bank\\Logon.XML", L"rux::bank\\logon.xml"},
        {L"C:/Users/Tester/AppData/Roaming/Halvorn/TAV/Templates/Bank/Logon.XML", L"rux::bank/logon.xml"},
        {L"C:\\Users/Tester\\AppData/Roaming\\Halvorn\\TAV\\Templates/A.xml", L"rux::a.xml"},
        {L"C:\\Users\\Tester\\AppData\\Roaming\\Halvorn\\TAV\\DontPrompt.txt", L"tav::dontprompt.txt"},
        {L"C:\\Users\\Tester\\AppData\\Roaming\\Halvorn\\TAV\\TemplatesOld\\x.xml", L"tav::templatesold\\x.xml"},
        {L"C:\\Users\\Tester\\AppData\\Roaming\\Halvorn\\TAV\\Templates", L"tav::templates"},
        {L"c:\\users\\tester\\appdata\\local\\halvorn\\tav\\Trace\\T.trc3", L"usr::trace\\t.trc3"},
        {L"C:\\Program Files\\Halvorn\\Bin\\Templates\\Std.xml", L"dbg::std.xml"},
        {L"\\\\?\\C:\\Users\\Tester\\AppData\\Roaming\\Halvorn\\TAV\\Templates\\A.xml", L"\\\\?\\rux::a.xml"},
        {L"D:\\Other/Path\\File.TXT", L"d:\\other\\path\\file.txt"},
        {L"D:/Other/File.TXT", L"d:/other/file.txt"},
        {L"NoSeparators.XML", L"noseparators.xml"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(path_to_symbolic(c.path), c.expected) << testing::PrintToString(std::wstring(c.path));
}

TEST(SymbolicPath, NarrowPathsAreUtf8)
{
    EXPECT_EQ(path_to_symbolic_a("C:\\Users\\Tester\\AppData\\Roaming\\Halvorn\\TAV\\Templates\\Caf\xC3\xA9.XML"),
              L"rux::caf\u00E9.xml");
    EXPECT_EQ(path_to_symbolic_a(""), L"");
}

TEST(SymbolicPath, FoldersAreTakenOncePerProcess)
{
    ASSERT_EQ(path_to_symbolic(L"C:\\Users\\Tester\\AppData\\Roaming\\Halvorn\\TAV\\a"), L"tav::a");
    hvtest::scoped_env_t moved(L"APPDATA", L"E:\\Moved");
    EXPECT_EQ(path_to_symbolic(L"C:\\Users\\Tester\\AppData\\Roaming\\Halvorn\\TAV\\a"), L"tav::a");
    EXPECT_EQ(path_to_symbolic(L"E:\\Moved\\Halvorn\\TAV\\a"), L"e:\\moved\\halvorn\\tav\\a");
}

// The bin folder is made once per process, so a bin folder that is empty (the key without a
// usable "BinDir") is checked in a child process of this test program.
TEST(SymbolicPathChild, EmptyBinFolderIsNotSearched)
{
    if (hvtest::child_scenario() != L"empty_bin") {
        GTEST_SKIP() << "runs only as a child process";
    }
    EXPECT_EQ(get_bin_folder(), L"");
    EXPECT_EQ(get_bin_templates_folder(), L"");
    EXPECT_EQ(path_to_symbolic(L"D:\\Work\\Templates\\Std.xml"), L"d:\\work\\templates\\std.xml");
    EXPECT_EQ(path_to_symbolic(L"C:\\Users\\Tester\\AppData\\Roaming\\Halvorn\\TAV\\Templates\\A.xml"), L"rux::a.xml");
}

TEST(SymbolicPath, EmptyBinFolderIsNotSearched)
{
    if (hvtest::in_child()) {
        GTEST_SKIP();
    }
    hvtest::applications_key_t key;
    key.set_bin_dir(L"");
    EXPECT_EQ(hvtest::run_child(hvtest::exe_path(), L"empty_bin", L"SymbolicPathChild.*", {}, L""), 0);
}

}  // namespace
