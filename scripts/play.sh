#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it with its embedded server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDH_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" --target deadheat
# The game starts in its menu; flags pass through (--race N races track N at once).
exec ./build/deadheat "$@"
