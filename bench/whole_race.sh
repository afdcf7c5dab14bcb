#!/usr/bin/env bash
# The whole program racing headless: `deadheat --headless --race N --autopilot` per track, RUNS
# times each on one pinned core, start-up, its in-process server, the race and the exit included.
# Prints per run the simulated race seconds (the report's last line), wall and CPU seconds and the
# peak resident set (/usr/bin/time), then per track the medians: simulated s per wall s and per CPU s.
#
#   bash bench/whole_race.sh                  # tracks 0 1 2, 5 runs, core 2
#   TRACKS="1" RUNS=9 CORE=5 bash bench/whole_race.sh
#
# With BENCH_FRAMES set it times drawn frames instead: `deadheat --offscreen --race N
# --benchmark-frames $BENCH_FRAMES` on CORES (default 2-6) with LP_NUM_THREADS (default 4).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build-rel}
tracks=${TRACKS:-0 1 2}
runs=${RUNS:-5}
core=${CORE:-2}
program=${PROGRAM:-$build/deadheat}
[ -x "$program" ] || { echo "no $program: cmake --build $build --target deadheat" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (package time)" >&2; exit 1; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
out=$(mktemp)
trap 'rm -f "$out" "$out.time"' EXIT

if [ -n "${BENCH_FRAMES:-}" ]; then
  for t in $tracks; do
    for r in $(seq "$runs"); do
      LP_NUM_THREADS=${LP_NUM_THREADS:-4} /usr/bin/time -f "%M" -o "$out.time" taskset -c "${CORES:-2-6}" \
        "$program" --offscreen --race "$t" --benchmark-frames "$BENCH_FRAMES" >"$out" 2>/dev/null
      echo "track $t run $r: $(tail -1 "$out"); peak RSS $(($(cat "$out.time") / 1024)) MB"
    done
  done
  exit 0
fi

for t in $tracks; do
  wallRatios=() cpuRatios=() rss=()
  for r in $(seq "$runs"); do
    /usr/bin/time -f "%e %U %S %M" -o "$out.time" taskset -c "$core" "$program" --headless --race "$t" --autopilot \
      >"$out" 2>/dev/null
    read -r wall user sys kb <"$out.time"
    simulated=$(tail -1 "$out" | sed -n 's/.*, \([0-9.]*\) s simulated$/\1/p')
    [ -n "$simulated" ] || { echo "track $t: no report" >&2; cat "$out" >&2; exit 1; }
    cpu=$(echo "$user + $sys" | bc -l)
    wallRatios+=("$(echo "$simulated / $wall" | bc -l)")
    cpuRatios+=("$(echo "$simulated / $cpu" | bc -l)")
    rss+=("$kb")
    printf 'track %s run %s: %.1f s simulated, %.2f s wall, %.2f s CPU, peak RSS %.1f MB\n' "$t" "$r" "$simulated" \
      "$wall" "$cpu" "$(echo "$kb / 1024" | bc -l)"
  done
  printf 'track %s median: %.0fx wall, %.0fx CPU, peak RSS %.1f MB\n' "$t" \
    "$(printf '%s\n' "${wallRatios[@]}" | median)" "$(printf '%s\n' "${cpuRatios[@]}" | median)" \
    "$(echo "$(printf '%s\n' "${rss[@]}" | median) / 1024" | bc -l)"
done
