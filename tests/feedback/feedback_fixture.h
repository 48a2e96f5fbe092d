#pragma once
// Tests of the feedback window run with tracing into a recording storage and against the
// stand-in settings library, which each test starts empty. The test program plays both the
// plug-in module (its resources hold the filmstrip and the strings) and the host executable.
#include "support/com/module.h"
#include "support/settings.h"
#include "support/win_handles.h"
#include "tests/support/settings_test_fixture.h"
#include "tests/trace/trace_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace fbtest {

// Whether this run of the program plays personal mode (HV_TEST_PERSONAL_MODE=1): the setting is
// read once per process, so the two modes run in two processes.
bool personal_mode_run();

class FeedbackTest : public tracetest::TracingOn {
protected:
    void SetUp() override;
    void TearDown() override;

    // A setting as the stand-in holds it; "<none>" when it holds none.
    static std::wstring setting(const std::wstring& name);
    static void store(const std::wstring& name, const wchar_t* value);
    // Whether a record of that type holds the fragment.
    static bool traced(char type, const std::wstring& fragment);
};

// While it lives, the process has a module object whose resource instance (strings, menus and
// dialogs) is the one given; without it the host executable, the test program, serves them.
class resource_module_t {
public:
    explicit resource_module_t(HMODULE resources);
    void set(HMODULE resources) { module_.SetResourceInstance(resources); }

private:
    hvcom::module_base module_;
};

// The tests' language resource file (beside the test program), loaded as data.
win::unique_hmodule load_strings_standin();

}  // namespace fbtest
