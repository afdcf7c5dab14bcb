#!/usr/bin/env bash
# Where the test build's compile time goes: a clean build with the flags of scripts/test.sh in
# build-cost/ (or $1), each compile and link timed, then the CPU seconds (user + sys) of the whole
# build, per target and of the costliest files. CPU time, not wall time: the sum stays put on a
# shared machine where the wall clock does not. DH_JOBS: parallel jobs (4).
set -euo pipefail
if [ "${1:-}" = --step ]; then
  # Compiler and linker launcher: one line per step, "user sys output".
  shift
  out=?
  prev=
  for a in "$@"; do
    [ "$prev" = -o ] && out=$a
    prev=$a
  done
  exec /usr/bin/time -a -o "$DH_STEP_LOG" -f "%U %S $out" "$@"
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-cost}")
self=$root/scripts/build-cost.sh
export DH_STEP_LOG=$build.steps
rm -rf "$build"
: >"$DH_STEP_LOG"
cmake -S "$root" -B "$build" -DDH_SANITIZE=ON -DDH_BENCH=OFF -DCMAKE_BUILD_TYPE=Sanitize \
  -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -g1" -DCMAKE_C_FLAGS_SANITIZE="-O1 -g1" \
  "-DCMAKE_CXX_COMPILER_LAUNCHER=$self;--step" "-DCMAKE_C_COMPILER_LAUNCHER=$self;--step" \
  "-DCMAKE_CXX_LINKER_LAUNCHER=$self;--step" "-DCMAKE_C_LINKER_LAUNCHER=$self;--step" >/dev/null
/usr/bin/time -o "$build.total" -f "%U %S %e" nice -n 10 cmake --build "$build" -j "${DH_JOBS:-4}" >"$build.log" 2>&1 ||
  { tail -20 "$build.log"; exit 1; }
read -r user sys wall <"$build.total"
echo "whole build: $(awk "BEGIN {print $user + $sys}") CPU s ($wall s wall, load $(cut -d' ' -f1-3 /proc/loadavg))"
echo "timed steps: $(awk '{s += $1 + $2} END {print s}' "$DH_STEP_LOG") CPU s (the rest: the fuzz build, cmake, test listing)"
echo "per target:"
awk '{t = "?"; n = split($3, p, "/"); for (i = 1; i <= n; i++) if (p[i] ~ /\.dir$/) t = p[i]; if (t == "?") t = p[n]
      sub(/\.dir$/, "", t); s[t] += $1 + $2} END {for (t in s) printf "%8.1f  %s\n", s[t], t}' "$DH_STEP_LOG" | sort -rn | head -25
echo "costliest steps:"
awk '{printf "%8.1f  %s\n", $1 + $2, $3}' "$DH_STEP_LOG" | sort -rn | head -15
