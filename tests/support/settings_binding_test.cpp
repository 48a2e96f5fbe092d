// Where the settings library is loaded from. The binding is made once per process, so each
// arrangement runs in a child process: this test program, started again (or a copy of it in
// another folder) with HV_TEST_CHILD naming what it checks.
#include <gtest/gtest.h>

#include <string>

#include "support/folders.h"
#include "support/paths.h"
#include "support/settings.h"
#include "tests/support/settings_test_env.h"
#include "tests/support/settings_test_fixture.h"

namespace {

using hvtest::applications_key_t;
using hvtest::run_child;
using hvtest::temp_folder_t;

const wchar_t child_filter[] = L"SettingsBindingChild.*";

std::wstring env_text(const wchar_t* name)
{
    wchar_t buffer[1024];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 1024);
    return length > 0 && length < 1024 ? std::wstring(buffer, length) : std::wstring();
}

void expect_planted_copy_not_loaded()
{
    const std::wstring planted = env_text(L"HV_TEST_PLANTED");
    if (!planted.empty()) {
        EXPECT_EQ(GetModuleHandleW(planted.c_str()), nullptr) << "the library in the current folder was loaded";
    }
}

// No library anywhere it may come from: every read gives its default, nothing raises.
void check_no_library()
{
    const settings_api_t& api = settings_api();
    EXPECT_EQ(api.library, nullptr);
    EXPECT_EQ(GetModuleHandleW(L"Hvtset.dll"), nullptr);
    expect_planted_copy_not_loaded();

    hvtest::start_recording();
    std::wstring value = L"unchanged";
    EXPECT_EQ(settings_query(L"quicklink_filename", value), E_NOTIMPL);
    EXPECT_EQ(value, L"unchanged");
    EXPECT_EQ(settings_query_or(L"x", L"fallback"), L"fallback");
    EXPECT_EQ(settings_query_str(L"x"), L"");
    EXPECT_TRUE(settings_flag(L"show_training_prompt", true));
    EXPECT_FALSE(settings_is_personalmode());
    int32_t number = -1;
    EXPECT_EQ(settings_query_int(L"@balloon_counter::TrainingPrompt", number), E_NOTIMPL);
    EXPECT_EQ(number, -1);
    EXPECT_EQ(settings_set(L"@lavatar_position::IEFrame", L"Q:1:2:3"), E_NOTIMPL);
    EXPECT_EQ(settings_reset_flag(L"show_training_prompt"), E_NOTIMPL);
    EXPECT_EQ(hvtest::error_lines(), (std::vector<std::wstring>{
                                         L"-2147467263 cannot set '@lavatar_position::IEFrame'",
                                         L"-2147467263 cannot set 'show_training_prompt'",
                                     }));
    hvtest::stop_recording();
}

void check_expected_library()
{
    const std::wstring expected = env_text(L"HV_TEST_EXPECTED");
    ASSERT_FALSE(expected.empty());
    ASSERT_NE(settings_api().library, nullptr);
    EXPECT_TRUE(hvtest::same_path(get_module_file_name(settings_api().library), expected))
        << "loaded " << testing::PrintToString(get_module_file_name(settings_api().library));
    expect_planted_copy_not_loaded();
    EXPECT_EQ(settings_set(L"roundtrip", L"yes"), S_OK);
    EXPECT_EQ(settings_query_str(L"roundtrip"), L"yes");

    const std::wstring bin_folder = env_text(L"HV_TEST_BIN_FOLDER");
    if (!bin_folder.empty()) {
        EXPECT_EQ(get_bin_folder(), bin_folder);
        EXPECT_EQ(get_bin_templates_folder(), bin_folder + L"templates\\");
    }
}

TEST(SettingsBindingChild, Run)
{
    const std::wstring scenario = hvtest::child_scenario();
    if (scenario.empty()) {
        GTEST_SKIP() << "runs only as a child process";
    }
    if (scenario == L"no_library")
        check_no_library();
    else if (scenario == L"expect_library")
        check_expected_library();
    else
        FAIL() << "unknown scenario";
}

class SettingsBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (hvtest::in_child()) {
            GTEST_SKIP();
        }
        ASSERT_TRUE(hvtest::copy_file_to(hvtest::standin_library(), planted_.path()));
        planted_library_ = planted_.path() + L"Hvtset.dll";
    }

    // A copy of this test program beside a copy of the stand-in: the "plug-in's own folder".
    std::wstring exe_beside_library()
    {
        EXPECT_TRUE(hvtest::copy_file_to(hvtest::exe_path(), own_.path()));
        EXPECT_TRUE(hvtest::copy_file_to(hvtest::standin_library(), own_.path()));
        std::wstring name;
        split_dir_file(hvtest::exe_path(), nullptr, &name);
        return own_.path() + name;
    }

    applications_key_t key_;
    temp_folder_t planted_{L"planted"};  // the browser's current folder, with a planted library
    temp_folder_t own_{L"own"};
    std::wstring planted_library_;
};

TEST_F(SettingsBinding, RelativeBinFolderIsNeverUsed)
{
    // Relative to the current folder this would name the stand-in.
    key_.set_bin_dir(L"standins\\hvtset");
    EXPECT_EQ(run_child(hvtest::exe_path(), L"no_library", child_filter, {}, hvtest::exe_folder()), 0);
}

TEST_F(SettingsBinding, EmptyBinFolderNeverLoadsFromTheCurrentFolder)
{
    key_.set_bin_dir(L"");
    EXPECT_EQ(run_child(hvtest::exe_path(), L"no_library", child_filter, {{L"HV_TEST_PLANTED", planted_library_}},
                        planted_.path()),
              0);
}

TEST_F(SettingsBinding, EmptyBinFolderFallsBackToTheOwnFolder)
{
    key_.set_bin_dir(L"");
    const std::wstring exe = exe_beside_library();
    EXPECT_EQ(run_child(exe, L"expect_library", child_filter,
                        {{L"HV_TEST_PLANTED", planted_library_}, {L"HV_TEST_EXPECTED", own_.path() + L"Hvtset.dll"}},
                        planted_.path()),
              0);
}

TEST_F(SettingsBinding, BinFolderWithoutTheLibraryFallsBackToTheOwnFolder)
{
    temp_folder_t empty_bin(L"emptybin");
    key_.set_bin_dir(empty_bin.path());
    const std::wstring exe = exe_beside_library();
    EXPECT_EQ(run_child(exe, L"expect_library", child_filter,
                        {{L"HV_TEST_EXPECTED", own_.path() + L"Hvtset.dll"}, {L"HV_TEST_BIN_FOLDER", empty_bin.path()}},
                        planted_.path()),
              0);
}

TEST_F(SettingsBinding, WithoutTheKeyTheProgramFilesFolderServes)
{
    if (!key_.remove_key()) {
        GTEST_SKIP() << "the Applications key holds other values";
    }
    temp_folder_t program_files(L"programfiles");
    const std::wstring bin = program_files.path() + L"halvorn\\bin\\";
    ASSERT_TRUE(hvtest::make_folders(bin.substr(0, bin.size() - 1)));
    ASSERT_TRUE(hvtest::copy_file_to(hvtest::standin_library(), bin));
    // ProgramFiles without its backslash: the rule adds one.
    const std::wstring variable = program_files.path().substr(0, program_files.path().size() - 1);
    EXPECT_EQ(run_child(hvtest::exe_path(), L"expect_library", child_filter,
                        {{L"ProgramFiles", variable},
                         {L"HV_TEST_EXPECTED", bin + L"Hvtset.dll"},
                         {L"HV_TEST_BIN_FOLDER", bin},
                         {L"HV_TEST_PLANTED", planted_library_}},
                        planted_.path()),
              0);
}

}  // namespace
