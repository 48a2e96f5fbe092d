#include "agent/registered_messages.h"

namespace ffagent {

const agent_messages_t& agent_messages() noexcept
{
    static const agent_messages_t messages = {
        RegisterWindowMessageW(L"WM_HV_AGENT_HASFINGERS"),
        RegisterWindowMessageW(L"WM_HV_AGENT_SPAWN_DASHBOARD"),
        RegisterWindowMessageW(L"WM_HV_AGENT_SPAWN_HELP"),
        RegisterWindowMessageW(L"WM_HV_AGENT_GAVATAR_ACTIVATION"),
        RegisterWindowMessageW(L"WM_HV_FBVIEW_FILLINREPLY"),
        RegisterWindowMessageW(L"WM_HV_FBVIEW_CHECKLOGONREPLY"),
        RegisterWindowMessageW(L"WM_HV_AGENT_SPAWN_VKR"),
        RegisterWindowMessageW(L"WM_HV_AGENT_MANIFEST"),
        RegisterWindowMessageW(L"WM_HV_AGENT_FFMEMBLOCK"),
        RegisterWindowMessageW(L"WM_HV_HOOK_FFWM"),
        RegisterWindowMessageW(L"WM_HV_AGENT_REQUEST"),
        RegisterWindowMessageW(L"WM_HV_ACTIONREQUEST_FRHOOK"),
        RegisterWindowMessageW(L"HV_ICM_REQUEST"),
    };
    return messages;
}

}  // namespace ffagent
