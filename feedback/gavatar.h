#pragma once
// Notices to the agent's global avatar window about which tab's icon is active.
#include <windows.h>

// The agent's global avatar window ("HV_GlobalAvatarClass", "HV_GlobalAvatar"), searched on
// every use; null when the agent has none.
HWND find_global_avatar() noexcept;

// "WM_HV_AGENT_GAVATAR_ACTIVATION" (wParam 0 active, 1 inactive; lParam the tab window) through
// the agent's channel; nothing is sent when there is no avatar window.
void notify_gavatar_active(HWND target) noexcept;
void notify_gavatar_inactive(HWND target) noexcept;
