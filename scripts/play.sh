#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it with its embedded server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDH_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" --target deadheat
# Until the menu arrives, playing means a race on the first track; any flags replace that.
[ $# -eq 0 ] && set -- --race 0
exec ./build/deadheat "$@"
