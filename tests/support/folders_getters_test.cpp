#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <shlobj.h>

#include "support/folders.h"
#include "support/paths.h"
#include "tests/support/folders_test_env.h"
#include "tests/support/settings_test_env.h"
#include "tests/support/settings_test_fixture.h"

namespace {

using hvtest::scoped_env_t;

class folders_environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (hvtest::in_child())
            return;  // a child keeps the environment and the registry its parent arranged
        SetEnvironmentVariableW(L"APPDATA", hvtest::test_appdata);
        SetEnvironmentVariableW(L"LOCALAPPDATA", hvtest::test_local_appdata);
        key_ = std::make_unique<hvtest::applications_key_t>();
        key_->set_bin_dir(hvtest::test_bin_dir);
    }
    void TearDown() override { key_.reset(); }

private:
    std::unique_ptr<hvtest::applications_key_t> key_;
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new folders_environment);

class FolderGetters : public ::testing::Test {
protected:
    void SetUp() override { hvtest::start_recording(); }
    void TearDown() override { hvtest::stop_recording(); }
};

TEST_F(FolderGetters, UserFoldersComeFromTheEnvironment)
{
    EXPECT_EQ(get_templates_folder(), L"C:\\Users\\Tester\\AppData\\Roaming\\Halvorn\\TAV\\Templates\\");
    EXPECT_EQ(get_user_data_folder(), L"C:\\Users\\Tester\\AppData\\Roaming\\Halvorn\\TAV\\");
    EXPECT_EQ(get_local_appdata_folder(), L"C:\\Users\\Tester\\AppData\\Local\\");
    EXPECT_EQ(get_local_user_data_folder(), L"C:\\Users\\Tester\\AppData\\Local\\Halvorn\\TAV\\");

    // Read on every call.
    {
        scoped_env_t appdata(L"APPDATA", L"D:\\Roam\\");
        EXPECT_EQ(get_user_data_folder(), L"D:\\Roam\\Halvorn\\TAV\\");
    }
    {
        // Separators are unified before the product's folders are added.
        scoped_env_t appdata(L"APPDATA", L"D:/Roam");
        EXPECT_EQ(get_templates_folder(), L"D:/Roam/Halvorn\\TAV\\Templates\\");
    }
    EXPECT_TRUE(hvtest::error_lines().empty());
}

TEST_F(FolderGetters, MissingAppDataIsTraced)
{
    scoped_env_t appdata(L"APPDATA", nullptr);
    EXPECT_EQ(get_templates_folder(), L"");
    EXPECT_EQ(get_user_data_folder(), L"");
    // ERROR_ENVVAR_NOT_FOUND as an HRESULT.
    EXPECT_EQ(hvtest::error_lines(), (std::vector<std::wstring>{L"-2147024693 failed to get appdata",
                                                                 L"-2147024693 failed to get appdata"}));
}

TEST_F(FolderGetters, LocalAppDataFallsBackToTheShellFolder)
{
    scoped_env_t local(L"LOCALAPPDATA", nullptr);
    wchar_t shell[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, shell),
              S_OK);
    EXPECT_EQ(get_local_appdata_folder(), unify_separators(add_backslash(shell)));
    EXPECT_EQ(get_local_user_data_folder(), unify_separators(add_backslash(shell)) + L"Halvorn\\TAV\\");
    // From the system folder, by its full path.
    EXPECT_NE(GetModuleHandleW((get_system_folder() + L"SHFOLDER.DLL").c_str()), nullptr);
    EXPECT_TRUE(hvtest::error_lines().empty());
}

TEST_F(FolderGetters, InstallationFoldersAreReadOnce)
{
    const std::wstring program_files = add_backslash(get_env_var(L"ProgramFiles"));
    EXPECT_EQ(get_program_files_folder(), program_files);
    EXPECT_EQ(get_bin_folder(), L"C:\\Program Files\\Halvorn\\Bin\\");
    EXPECT_EQ(get_bin_templates_folder(), L"C:\\Program Files\\Halvorn\\Bin\\templates\\");

    hvtest::applications_key_t key;
    key.set_bin_dir(L"E:\\elsewhere");
    scoped_env_t changed(L"ProgramFiles", L"E:\\Programs");
    EXPECT_EQ(get_bin_dir(), L"E:\\elsewhere\\");  // the uncached reader sees the change
    EXPECT_EQ(get_program_files_folder(), program_files);
    EXPECT_EQ(get_bin_folder(), L"C:\\Program Files\\Halvorn\\Bin\\");
    EXPECT_EQ(get_bin_templates_folder(), L"C:\\Program Files\\Halvorn\\Bin\\templates\\");
}

TEST(BinDir, ValueRules)
{
    const std::wstring fits(259, L'a');
    const std::wstring too_long(260, L'a');
    const wchar_t unterminated[] = {L'C', L':', L'\\', L'x'};
    const DWORD number = 5;
    const wchar_t multi[] = L"C:\\a\0C:\\b\0";
    const struct {
        const void* data;
        DWORD size;
        DWORD type;
        std::wstring expected;
    } cases[] = {
        {L"C:\\hv\\bin", 20, REG_SZ, L"C:\\hv\\bin\\"},
        {L"C:\\hv\\bin\\", 22, REG_SZ, L"C:\\hv\\bin\\"},
        {L"C:/hv/bin/", 22, REG_SZ, L"C:/hv/bin/"},
        {L"%SystemRoot%\\hv", 32, REG_EXPAND_SZ, L"%SystemRoot%\\hv\\"},  // not expanded
        {L"", 2, REG_SZ, L""},
        {fits.c_str(), 520, REG_SZ, fits + L"\\"},
        {too_long.c_str(), 522, REG_SZ, L""},
        {unterminated, sizeof(unterminated), REG_SZ, L""},
        {&number, sizeof(number), REG_DWORD, L""},
        {multi, sizeof(multi), REG_MULTI_SZ, L""},
    };
    hvtest::applications_key_t key;
    for (const auto& c : cases) {
        key.set_bin_dir_bytes(c.data, c.size, c.type);
        EXPECT_EQ(get_bin_dir(), c.expected) << "type " << c.type << ", " << c.size << " bytes";
    }
    key.remove_bin_dir();
    EXPECT_EQ(get_bin_dir(), L"");  // the key without the value
    if (key.remove_key()) {
        scoped_env_t program_files(L"ProgramFiles", L"D:\\Programs");
        EXPECT_EQ(get_bin_dir(), L"D:\\Programs\\halvorn\\bin\\");
        scoped_env_t unset(L"ProgramFiles", nullptr);
        EXPECT_EQ(get_bin_dir(), L"halvorn\\bin\\");
    }
}

TEST(AbsolutePath, DriveAndUncPathsOnly)
{
    const struct {
        const wchar_t* path;
        bool absolute;
    } cases[] = {
        {L"C:\\x", true}, {L"c:/x", true},  {L"\\\\srv\\share", true}, {L"//srv/share", true},
        {L"C:", false},   {L"C:x", false},  {L"\\x", false},          {L"x\\y", false},
        {L"", false},     {L"1:\\x", false}, {L"halvorn\\bin\\", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_absolute_path(c.path), c.absolute) << testing::PrintToString(std::wstring(c.path));
}

TEST(SystemLibrary, LoadsFromTheSystemFolder)
{
    HMODULE version = load_system_library(L"Version.dll");
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(hvtest::same_path(get_module_file_name(version), get_system_folder() + L"version.dll"));
    FreeLibrary(version);
    EXPECT_EQ(load_system_library(L"no_such_library.dll"), nullptr);
    EXPECT_EQ(load_system_library(L""), nullptr);
}

}  // namespace
