#include "tests/agent/agent_fixture.h"

namespace agent_test {

int AgentTest::traced_count(char type, const std::wstring& fragment)
{
    return tracetest::traced_count(type, fragment);
}

bool AgentTest::traced(char type, const std::wstring& fragment)
{
    return tracetest::traced(type, fragment);
}

}  // namespace agent_test
