// The agent link of the fuzzing build: no agent runs, so there is no agent window, and what
// would be sent to it is never sent.
#include <cstdio>
#include <cstdlib>

#include "agent/agent_link.h"
#include "agent/registered_messages.h"

namespace ffagent {

HWND find_agent_window() noexcept { return nullptr; }

const agent_messages_t& agent_messages() noexcept
{
    static const agent_messages_t none{};
    return none;
}

exchange_result_t send_text_to_agent(const std::string&, HWND, UINT, const std::string&) noexcept
{
    std::fprintf(stderr, "native agent link: nothing is sent without an agent window\n");
    std::abort();
}

}  // namespace ffagent
