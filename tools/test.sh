#!/usr/bin/env bash
# Sets up the machine (when needed), builds everything and runs all tests under Wine.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
tools/build.sh
status=0
# Every fuzz corpus input once, natively under the sanitizers (a few seconds), so a fixed finding stays fixed.
tools/fuzz.sh replay || status=$?
ctest --preset default || status=$?
# The matcher's native speed harness, built and run once briefly.
tools/matcher_speed.sh --brief || status=$?
# Wrong usage of the fuzz and speed tools is refused, not run or reported as done.
tests/tools/usage_check.sh || status=$?
# ctest's cleanup fixture stops the Wine session; make sure of it even when ctest was interrupted.
WINEPREFIX="$here/build/wineprefix" wineserver -k >/dev/null 2>&1 || true
exit $status
