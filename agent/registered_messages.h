// The window messages shared with the agent, registered by name once per process.
#pragma once

#include <windows.h>

namespace ffagent {

struct agent_messages_t {
    UINT hasfingers;           // "WM_HV_AGENT_HASFINGERS"
    UINT spawn_dashboard;      // "WM_HV_AGENT_SPAWN_DASHBOARD"
    UINT spawn_help;           // "WM_HV_AGENT_SPAWN_HELP"
    UINT gavatar_activation;   // "WM_HV_AGENT_GAVATAR_ACTIVATION"
    UINT fillin_reply;         // "WM_HV_FBVIEW_FILLINREPLY"
    UINT checklogon_reply;     // "WM_HV_FBVIEW_CHECKLOGONREPLY"
    UINT spawn_vkr;            // "WM_HV_AGENT_SPAWN_VKR"
    UINT manifest;             // "WM_HV_AGENT_MANIFEST"
    UINT ffmemblock;           // "WM_HV_AGENT_FFMEMBLOCK"
    UINT hook_ffwm;            // "WM_HV_HOOK_FFWM": the hook's wrapper
    UINT agent_request;        // "WM_HV_AGENT_REQUEST": a notice
    UINT actionrequest;        // "WM_HV_ACTIONREQUEST_FRHOOK": an action
    UINT icm_request;          // "HV_ICM_REQUEST": between the icon and the communication window
};

// Registered on the first call (from any thread), then only read.
const agent_messages_t& agent_messages() noexcept;

}  // namespace ffagent
