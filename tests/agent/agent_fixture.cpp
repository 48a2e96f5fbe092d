#include "tests/agent/agent_fixture.h"

namespace agent_test {

int AgentTest::traced_count(char type, const std::wstring& fragment)
{
    int count = 0;
    for (const auto& record : tracetest::recorded())
        if (record.type == type && record.text.find(fragment) != std::wstring::npos)
            ++count;
    return count;
}

bool AgentTest::traced(char type, const std::wstring& fragment)
{
    return traced_count(type, fragment) > 0;
}

}  // namespace agent_test
