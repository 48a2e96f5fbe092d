#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "support/settings.h"
#include "support/settings_call_guard.h"
#include "support/paths.h"
#include "support/settings_names.h"
#include "tests/support/settings_test_env.h"
#include "tests/support/settings_test_fixture.h"

namespace {

using hvtest::standin_behave;
using hvtest::standin_store;
using hvtset_standin::behaviour_t;

constexpr HRESULT not_found = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

// The bin folder of this process names the stand-in's folder (written without its backslash).
class bin_folder_names_standin : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (hvtest::in_child())
            return;
        key_ = std::make_unique<hvtest::applications_key_t>();
        const std::wstring library = hvtest::standin_library();
        key_->set_bin_dir(library.substr(0, library.find_last_of(L'\\')));
    }
    void TearDown() override { key_.reset(); }

private:
    std::unique_ptr<hvtest::applications_key_t> key_;
};

::testing::Environment* const bin_folder_environment =
    ::testing::AddGlobalTestEnvironment(new bin_folder_names_standin);

class SettingsReaders : public hvtest::SettingsStandin {};

TEST_F(SettingsReaders, BindsTheLibraryOfTheBinFolder)
{
    const settings_api_t& api = settings_api();
    EXPECT_TRUE(hvtest::same_path(get_module_file_name(api.library), hvtest::standin_library()));
    EXPECT_NE(api.query_function, nullptr);
    EXPECT_NE(api.set_function, nullptr);
    EXPECT_EQ(&settings_api(), &api);
}

TEST_F(SettingsReaders, QueryGivesTheTextOrLeavesTheValue)
{
    standin_store(L"quicklink_filename", L"C:\\Users\\u\\links.dat");
    std::wstring value = L"before";
    EXPECT_EQ(settings_query(settings_names::quicklink_filename, value), S_OK);
    EXPECT_EQ(value, L"C:\\Users\\u\\links.dat");

    value = L"before";
    EXPECT_EQ(settings_query(L"no_such_setting", value), not_found);
    EXPECT_EQ(value, L"before");

    standin_behave(hvtset_standin::null_text);
    EXPECT_EQ(settings_query(L"anything", value), S_OK);
    EXPECT_EQ(value, L"");
}

TEST_F(SettingsReaders, DefaultsApplyOnlyWhenTheQueryFails)
{
    standin_store(L"empty", L"");
    standin_store(L"full", L"text");
    EXPECT_EQ(settings_query_or(L"full", L"fallback"), L"text");
    EXPECT_EQ(settings_query_or(L"empty", L"fallback"), L"");
    EXPECT_EQ(settings_query_or(L"missing", L"fallback"), L"fallback");
    EXPECT_EQ(settings_query_str(L"full"), L"text");
    EXPECT_EQ(settings_query_str(L"missing"), L"");

    standin_behave(hvtset_standin::null_text);
    EXPECT_EQ(settings_query_or(L"full", L"fallback"), L"");  // a null text is a value
}

TEST_F(SettingsReaders, BooleanNumbers)
{
    const struct {
        const wchar_t* text;
        HRESULT result;
        bool value;
    } cases[] = {
        {L"1", S_OK, true},       {L"12abc", S_OK, true},         {L"+3", S_OK, true},
        {L" -1", S_OK, false},    {L"-1", S_OK, false},           {L"0", E_INVALIDARG, false},
        {L"", E_INVALIDARG, false}, {L"abc", E_INVALIDARG, false}, {L" \t7", S_OK, true},
        {L"-0", E_INVALIDARG, false}, {L"- 1", E_INVALIDARG, false}, {L"007", S_OK, true},
        // A number too large for 32 bits still has its sign.
        {L"99999999999", S_OK, true}, {L"-99999999999", S_OK, false},
    };
    for (const auto& c : cases) {
        standin_store(L"flag", c.text);
        bool value = !c.value;
        EXPECT_EQ(settings_query_bool(L"flag", value), c.result) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(value, c.value) << testing::PrintToString(std::wstring(c.text));
        const bool expected_flag = SUCCEEDED(c.result) ? c.value : true;
        EXPECT_EQ(settings_flag(L"flag", true), expected_flag) << testing::PrintToString(std::wstring(c.text));
    }

    bool value = true;
    EXPECT_EQ(settings_query_bool(L"missing", value), not_found);
    EXPECT_TRUE(value);
    EXPECT_FALSE(settings_flag(L"missing", false));
    EXPECT_TRUE(settings_flag(L"missing", true));
}

TEST_F(SettingsReaders, DecimalIntegers)
{
    const struct {
        const wchar_t* text;
        int32_t value;
    } cases[] = {
        {L"42 apples", 42}, {L"", 0}, {L"-7", -7}, {L"words", 0}, {L"  15", 15}, {L"3.9", 3},
    };
    for (const auto& c : cases) {
        standin_store(L"@balloon_counter::TrainingPrompt", c.text);
        int32_t value = 999;
        EXPECT_EQ(settings_query_int(L"@balloon_counter::TrainingPrompt", value), S_OK);
        EXPECT_EQ(value, c.value) << testing::PrintToString(std::wstring(c.text));
    }
    int32_t value = 999;
    EXPECT_EQ(settings_query_int(L"missing", value), not_found);
    EXPECT_EQ(value, 999);
}

TEST_F(SettingsReaders, WritesAreReadBack)
{
    const std::wstring name = std::wstring(settings_names::lavatar_position_prefix) + L"IEFrame";
    EXPECT_EQ(settings_set(name, L"Q:1:2:3"), S_OK);
    EXPECT_EQ(settings_query_str(name), L"Q:1:2:3");

    EXPECT_EQ(settings_reset_flag(settings_names::show_training_prompt), S_OK);
    EXPECT_EQ(settings_query_str(settings_names::show_training_prompt), L"-1");
    EXPECT_FALSE(settings_flag(settings_names::show_training_prompt, true));
    EXPECT_TRUE(hvtest::error_lines().empty());
}

TEST_F(SettingsReaders, FailedWritesAreTraced)
{
    standin_behave(hvtset_standin::fail, not_found);
    EXPECT_EQ(settings_set(L"show_complex_feedback", L"1"), not_found);
    standin_behave(hvtset_standin::fail, E_ACCESSDENIED);
    EXPECT_EQ(settings_reset_flag(L"show_training_prompt"), E_ACCESSDENIED);
    EXPECT_EQ(hvtest::error_lines(), (std::vector<std::wstring>{
                                         L"0 INSTALLATION: cannot set 'show_complex_feedback'",
                                         L"-2147024891 cannot set 'show_training_prompt'",
                                     }));
}

TEST_F(SettingsReaders, ExceptionsOfTheLibraryBecomeResults)
{
    const struct {
        behaviour_t behaviour;
        HRESULT code;
        HRESULT expected;
    } cases[] = {
        {hvtset_standin::throw_com_error, REGDB_E_CLASSNOTREG, REGDB_E_CLASSNOTREG},
        {hvtset_standin::throw_com_error, E_OUTOFMEMORY, E_OUTOFMEMORY},
        {hvtset_standin::throw_other, S_OK, E_UNEXPECTED},
    };
    standin_store(L"name", L"kept");
    for (const auto& c : cases) {
        const LONG unwound_before = hvtest::standin_counters().unwound_frames;
        standin_behave(c.behaviour, c.code);
        std::wstring value = L"kept";
        EXPECT_EQ(settings_query(L"name", value), c.expected) << c.behaviour;
        EXPECT_EQ(value, L"kept");
        EXPECT_EQ(settings_query_or(L"name", L"fallback"), L"fallback");
        EXPECT_TRUE(settings_flag(L"name", true));
        EXPECT_EQ(settings_set(L"name", L"new"), c.expected) << c.behaviour;
        // The library's own frame was unwound each time (three queries and one set).
        EXPECT_EQ(hvtest::standin_counters().unwound_frames - unwound_before, 4) << c.behaviour;
        EXPECT_EQ(hvtest::standin_counters().live_exceptions, 0) << c.behaviour;
    }
    standin_behave(hvtset_standin::answer);
    EXPECT_EQ(settings_query_str(L"name"), L"kept");  // the failed sets changed nothing
    EXPECT_EQ(hvtest::error_lines().size(), 3u);       // one "cannot set" per failed set
    EXPECT_FALSE(settings_library_retired());          // exceptions thrown on purpose retire nothing
}

// A fault inside the library (not an exception it threw) may leave its locks held: the library
// is not entered again for the rest of the process. Runs in a child process of its own.
class SettingsReadersChild : public hvtest::SettingsStandin {
protected:
    void SetUp() override
    {
        if (hvtest::child_scenario() != L"fault_retires") {
            GTEST_SKIP() << "runs only as a child process";
        }
        hvtest::SettingsStandin::SetUp();
    }
};

TEST_F(SettingsReadersChild, FaultRetiresTheLibrary)
{
    standin_store(L"name", L"value");
    ASSERT_EQ(settings_query_str(L"name"), L"value");
    standin_behave(hvtset_standin::access_violation);
    std::wstring value = L"kept";
    EXPECT_EQ(settings_query(L"name", value), E_UNEXPECTED);
    EXPECT_TRUE(settings_library_retired());
    EXPECT_EQ(hvtest::error_lines(), (std::vector<std::wstring>{
                                         L"-2147418113 settings library faulted; it is not called again"}));

    standin_behave(hvtset_standin::answer);
    const hvtset_standin::counters_t before = hvtest::standin_counters();
    EXPECT_EQ(settings_query(L"name", value), E_UNEXPECTED);
    EXPECT_EQ(value, L"kept");
    EXPECT_EQ(settings_query_or(L"name", L"fallback"), L"fallback");
    EXPECT_FALSE(settings_flag(L"name", false));
    EXPECT_EQ(settings_set(L"name", L"new"), E_UNEXPECTED);
    const hvtset_standin::counters_t after = hvtest::standin_counters();
    EXPECT_EQ(after.queries, before.queries) << "the retired library was entered";
    EXPECT_EQ(after.sets, before.sets) << "the retired library was entered";
}

TEST_F(SettingsReaders, FaultRetiresTheLibraryForTheProcess)
{
    EXPECT_EQ(hvtest::run_child(hvtest::exe_path(), L"fault_retires", L"SettingsReadersChild.*", {},
                                hvtest::exe_folder()),
              0);
}

TEST_F(SettingsReaders, ManyCaughtExceptionsLeaveTheThreadSound)
{
    standin_store(L"name", L"value");
    for (int i = 0; i < 200; ++i) {
        standin_behave(i % 2 ? hvtset_standin::throw_com_error : hvtset_standin::throw_other, E_FAIL);
        std::wstring value;
        ASSERT_TRUE(FAILED(settings_query(L"name", value)));
        standin_behave(hvtset_standin::answer);
        ASSERT_EQ(settings_query_str(L"name"), L"value");
    }
    // A C++ exception of our own still works on this thread afterwards.
    EXPECT_THROW(throw std::runtime_error("ours"), std::runtime_error);
}

TEST_F(SettingsReaders, PersonalModeIsReadOncePerProcess)
{
    standin_store(L"is_personalmode", L"1");
    EXPECT_TRUE(settings_is_personalmode());
    standin_store(L"is_personalmode", L"-1");
    EXPECT_FALSE(settings_flag(L"is_personalmode", true));
    EXPECT_TRUE(settings_is_personalmode());
}

}  // namespace
