#!/usr/bin/env bash
# Starts and stops the Wine session the tests run in.
#   wine-session.sh start PREFIX KEEPALIVE_EXE   creates the prefix if needed, starts a persistent
#                                                wineserver and a hidden window that keeps the desktop up
#   wine-session.sh stop PREFIX                  ends every Wine process of the prefix
# Wine's background processes inherit open descriptors, so all of their output goes to /dev/null:
# otherwise they hold ctest's pipes open.
set -euo pipefail
action=${1:?start or stop}
prefix=${2:?prefix}
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

case "$action" in
start)
    "$here/../../tools/wine-prefix.sh" "$prefix" </dev/null >/dev/null 2>&1 \
        || { echo "cannot create the Wine prefix $prefix" >&2; exit 1; }
    # A server that is already running for this prefix serves as well.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wine wineboot </dev/null >/dev/null 2>&1
    if [ -n "${3-}" ]; then
        setsid wine "$3" </dev/null >/dev/null 2>&1 &
    fi
    echo "Wine session started in $prefix"
    ;;
stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    echo "Wine session stopped"
    ;;
*) echo "unknown action $action" >&2; exit 2;;
esac
