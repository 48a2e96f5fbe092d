#!/usr/bin/env bash
# Sets up the machine (when needed) and builds both libraries into build/bin.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
tools/setup.sh
cmake --preset default
cmake --build --preset default
echo "Built into $here/build/bin"
