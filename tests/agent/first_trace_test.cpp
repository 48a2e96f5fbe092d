// The "not running" reports: an error the first time in a process, a plain line afterwards.
// A program of its own, so that no other test has reported first.
#include <gtest/gtest.h>

#include "agent/agent_link.h"
#include "agent/shared_section.h"
#include "tests/agent/agent_fixture.h"

using namespace ffagent;

namespace {

class FirstTrace : public agent_test::AgentTest {};

TEST_F(FirstTrace, AMissingSectionIsAnErrorOnlyTheFirstTime)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(open_shared_section(L"hv_agent_test_no_such_section", FILE_MAP_READ, FILE_MAP_READ));
    EXPECT_EQ(1, traced_count('E', L"MMF: HVAgent not running"));
    EXPECT_EQ(2, traced_count('U', L"'`I04`'MMF: HVAgent not running"));
}

TEST_F(FirstTrace, AMissingAgentWindowIsAnErrorOnlyTheFirstTime)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(nullptr, find_agent_window());
    // The platform reports a window that is not found as ERROR_FILE_NOT_FOUND, or not at all.
    const int errors = traced_count('E', L"HVAgent not running");
    const int lines = traced_count('U', L"'`I04`'HVAgent not running");
    EXPECT_TRUE((errors == 1 && lines == 2) || (errors == 0 && lines == 0)) << errors << " " << lines;
    EXPECT_FALSE(traced('E', L"HvAgent window not found"));
}

}  // namespace
