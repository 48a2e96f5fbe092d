// Tracing into a recording storage, and what the agent tests ask of the trace.
#pragma once

#include <string>

#include "tests/trace/trace_fixture.h"

namespace agent_test {

class AgentTest : public tracetest::TracingOn {
protected:
    // A record of that type whose text contains the fragment.
    static bool traced(char type, const std::wstring& fragment);
    static int traced_count(char type, const std::wstring& fragment);
};

}  // namespace agent_test
