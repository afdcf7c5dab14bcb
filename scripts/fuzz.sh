#!/usr/bin/env bash
# Runs one fuzz target for a while: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
# Builds the targets with clang in build-fuzz/ (DH_FUZZ_BUILD to change), grows a corpus in
# build-fuzz/corpus/TARGET from the seeds in tests/fuzz/corpus/TARGET, and keeps any input that
# breaks something in build-fuzz/findings/TARGET/. Exits non-zero when the target reports one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer options...]" >&2
  echo "targets: $(awk '/^  [a-z_]+ +[0-9]+$/ {printf "%s ", $1}' tests/fuzz/targets.cmake)" >&2
  exit 2
fi
target=$1 seconds=$2
shift 2
build=${DH_FUZZ_BUILD:-build-fuzz}
command -v clang++ >/dev/null || bash scripts/install-deps.sh
cmake -S tests/fuzz -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "${DH_FUZZ_JOBS:-5}" --target "$target"
corpus="$build/corpus/$target" findings="$build/findings/$target"
mkdir -p "$corpus" "$findings"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
exec "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$findings/" "$@" "$corpus" "tests/fuzz/corpus/$target"
