#!/usr/bin/env bash
# Creates (once) the project's own 32-bit Wine prefix: null graphics driver, no crash dialog.
# Usage: wine-prefix.sh ABSOLUTE_PREFIX_PATH
set -euo pipefail
prefix=${1:?usage: wine-prefix.sh PREFIX}
case "$prefix" in /*) ;; *) echo "wine-prefix: the prefix must be an absolute path" >&2; exit 1;; esac

export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
stamp="$prefix/.hv-prefix-ready"
[ -f "$stamp" ] && exit 0

echo "[wine-prefix] creating $prefix"
mkdir -p "$(dirname "$prefix")"
wineboot -i >/dev/null 2>&1 </dev/null
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 </dev/null
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 </dev/null
wineserver -w
touch "$stamp"
