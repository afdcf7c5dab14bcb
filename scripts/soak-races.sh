#!/usr/bin/env bash
# Races N seeded headless races over the first three tracks (seed s races track s mod 3, the
# player's car on the autopilot) and fails when any does not end with its result.
#   scripts/soak-races.sh N [FIRST_SEED]
# DH_SOAK_JOBS: races at a time (default: the cores); DH_DEADHEAT: the program (default
# build/deadheat, built when missing); DH_SOAK_LOGS: folder that keeps each failed race's output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:?usage: soak-races.sh N [FIRST_SEED]}
first=${2:-1}
jobs=${DH_SOAK_JOBS:-$(nproc)}
program=${DH_DEADHEAT:-$root/build/deadheat}
if [ ! -x "$program" ]; then
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DDH_BENCH=OFF >/dev/null
  cmake --build "$root/build" -j "$jobs" --target deadheat >/dev/null
fi
logs=${DH_SOAK_LOGS:-}
keep=1
if [ -z "$logs" ]; then logs=$(mktemp -d) keep=0; fi
mkdir -p "$logs"

race() {
  local seed=$1 track=$(( $1 % 3 ))
  local out="$logs/seed-$seed.txt" started=$SECONDS
  # The race gives up on its own after 4 x par + 120 simulated seconds; the wall limit catches a hang.
  if timeout 600 "$program" --headless --race "$track" --autopilot --seed "$seed" >"$out" 2>&1; then
    echo "ok   seed $seed track $track $(grep -m1 '^place' "$out") ($((SECONDS - started)) s)"
    rm -f "$out"
  else
    echo "FAIL seed $seed track $track: $(grep -m1 'error\|deadheat:' "$out" || echo "exit $?") (log $out)"
  fi
}
export -f race
export program logs

seq "$first" $(( first + count - 1 )) | xargs -P "$jobs" -I{} bash -c 'race {}' | tee "$logs/summary.txt"
failed=$(grep -c '^FAIL' "$logs/summary.txt" || true)
echo "$count races, $failed did not end"
# A scratch folder goes when every race ended; a failed race's output stays for a look.
if [ "$failed" -eq 0 ] && [ "$keep" -eq 0 ]; then rm -rf "$logs"; fi
[ "$failed" -eq 0 ]
