#include "trace/trace.h"

OSVERSIONINFOW get_os_version() noexcept {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExW(&info)) {
        info = OSVERSIONINFOW{};
        info.dwOSVersionInfoSize = sizeof info;
    }
    return info;
}

bool os_is_win2000_or_later() noexcept { return get_os_version().dwMajorVersion > 4; }

bool os_is_xp_or_later() noexcept {
    const OSVERSIONINFOW info = get_os_version();
    return info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion != 0);
}

bool os_is_nt4_or_later() noexcept {
    const OSVERSIONINFOW info = get_os_version();
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 4;
}
