#include "feedback/gavatar.h"

#include "agent/agent_link.h"
#include "feedback/icon_messages.h"
#include "trace/trace.h"

#include <atomic>

namespace {

// The first miss of the process is an error; later ones are only noted.
std::atomic<bool> s_avatar_missed{ false };

void notify_gavatar(HWND target, WPARAM state) noexcept
{
    HWND avatar = find_global_avatar();
    if (!avatar)
        return;
    // The agent delivers it on the plug-in's behalf (command 1 without a result).
    ffagent::post_through_agent(avatar, gavatar_activation_message(), state, reinterpret_cast<LPARAM>(target), false);
}

} // namespace

HWND find_global_avatar() noexcept
{
    // A miss need not set an error (Wine's does not): an error left by an earlier call must not
    // be taken for the search's.
    SetLastError(ERROR_SUCCESS);
    HWND avatar = FindWindowExW(nullptr, nullptr, L"HV_GlobalAvatarClass", L"HV_GlobalAvatar");
    if (avatar)
        return avatar;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_SUCCESS) {
        if (!s_avatar_missed.exchange(true))
            trace_error("GAvatar not running", HRESULT_FROM_WIN32(error));
        else
            trace_text("'`I04`'GAvatar not running");
    } else {
        trace_error("GAvatar window not found", HRESULT_FROM_WIN32(error));
    }
    return nullptr;
}

void notify_gavatar_active(HWND target) noexcept
{
    notify_gavatar(target, 0);
}

void notify_gavatar_inactive(HWND target) noexcept
{
    notify_gavatar(target, 1);
}
