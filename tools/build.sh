#!/usr/bin/env bash
# Sets up the machine (when needed), builds both libraries into build/bin and installs what an
# installation ships into the folder given (default build/install).
#   tools/build.sh [install folder]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
prefix=${1:-$here/build/install}
case "$prefix" in /*) ;; *) prefix="$PWD/$prefix" ;; esac
cd "$here"
tools/setup.sh
cmake --preset default
cmake --build --preset default
cmake --install build --prefix "$prefix"
echo "Built into $here/build/bin, installed into $prefix"
