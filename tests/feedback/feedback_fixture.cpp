#include "tests/feedback/feedback_fixture.h"

#include "feedback/browser_windows.h"

#include <cstdlib>

namespace fbtest {

namespace {

// Fixes the process's mode before any test reads it.
class personal_mode_environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_NE(settings_api().library, nullptr) << "the stand-in Hvtset.dll was not bound";
        hvtest::standin_function<hvtset_standin::reset_t>("standin_reset")();
        if (personal_mode_run())
            hvtest::standin_store(L"is_personalmode", L"1");
        ASSERT_EQ(personal_mode_run(), settings_is_personalmode());
    }
};

const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new personal_mode_environment);

}  // namespace

bool personal_mode_run()
{
    const char* value = std::getenv("HV_TEST_PERSONAL_MODE");
    return value && value[0] == '1';
}

void FeedbackTest::SetUp()
{
    TracingOn::SetUp();
    ASSERT_NE(settings_api().library, nullptr);
    hvtest::standin_function<hvtset_standin::reset_t>("standin_reset")();
    g_fWindowFinderIsIE8 = true;
}

void FeedbackTest::TearDown()
{
    g_fWindowFinderIsIE8 = false;
    const hvtset_standin::counters_t counters = hvtest::standin_counters();
    EXPECT_EQ(0, counters.bad_requests);
    TracingOn::TearDown();
}

resource_module_t::resource_module_t(HMODULE resources)
{
    module_.Init(nullptr, 0, GetModuleHandleW(nullptr));
    module_.SetResourceInstance(resources);
}

win::unique_hmodule load_strings_standin()
{
    return win::unique_hmodule(LoadLibraryExW(L"HvFeedbackStringsStandin.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE));
}

std::wstring FeedbackTest::setting(const std::wstring& name)
{
    std::wstring value;
    return SUCCEEDED(settings_query(name, value)) ? value : L"<none>";
}

void FeedbackTest::store(const std::wstring& name, const wchar_t* value)
{
    hvtest::standin_store(name.c_str(), value);
}

bool FeedbackTest::traced(char type, const std::wstring& fragment)
{
    return tracetest::traced(type, fragment);
}

}  // namespace fbtest
