#!/usr/bin/env bash
# Load benchmark of the game server: starts deadheat-server (Release) on SQLite, then on PostgreSQL, creates
# PLAYERS players with their groups, drives a mix of the game's requests with wrk and prints requests per
# second and latency percentiles. Everything stays on 127.0.0.1 and every run is bounded by DURATION.
#
#   bash bench/server_load.sh            # both storages
#   BACKENDS=sqlite DURATION=10s bash bench/server_load.sh
#
# Settings (environment): PLAYERS (1000), DURATION (15s), CONNECTIONS (32), WRK_THREADS (4),
# SERVER_THREADS (64), BACKENDS ("sqlite postgres"), BUILD (build-rel), DH_BENCH_PG_URL (a PostgreSQL
# to use; without it a throwaway cluster is started with scripts/test-postgres.sh and stopped again).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
players=${PLAYERS:-1000}
duration=${DURATION:-15s}
connections=${CONNECTIONS:-32}
export WRK_THREADS=${WRK_THREADS:-4}
server_threads=${SERVER_THREADS:-64}
backends=${BACKENDS:-sqlite postgres}
build=${BUILD:-build-rel}

command -v wrk >/dev/null || { echo "wrk is missing: bash scripts/install-deps.sh" >&2; exit 1; }
command -v curl >/dev/null || { echo "curl is missing" >&2; exit 1; }
if [ ! -x "$build/deadheat-server" ]; then
  # GCC 12 at -O3 reports false -Wrestrict warnings inside std::string; they are not errors here.
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDH_BENCH=OFF -DDH_WERROR=OFF >/dev/null
  cmake --build "$build" --target deadheat-server >/dev/null
fi

work=$(mktemp -d /tmp/dh-server-load.XXXXXX)
pg_dir=/tmp/dh-server-load-pg-$$  # outside $work: the cluster's own user must reach it
server_pid=""
pg_started=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  if [ -n "$pg_started" ]; then
    DH_PG_DIR="$pg_dir" DH_PG_PORT=55491 bash scripts/test-postgres.sh stop || true
    rm -rf "$pg_dir"
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Every track with a par time of 90 s, the value the script's races send.
mkdir -p "$work/tracks"
for t in $(seq 0 29); do printf '{"timer": 90}\n' >"$work/tracks/$(printf %02d "$t").json"; done

start_server() {  # db-url [schema]
  local args=(--listen 127.0.0.1:0 --db "$1" --tracks "$work/tracks" --threads "$server_threads" --quiet)
  [ -n "${2:-}" ] && args+=(--db-schema "$2")
  "$build/deadheat-server" "${args[@]}" >"$work/server.out" 2>"$work/server.err" &
  server_pid=$!
  for _ in $(seq 1 100); do
    port=$(sed -n 's/.*listening on http:\/\/127.0.0.1:\([0-9]*\).*/\1/p' "$work/server.out")
    [ -n "$port" ] && return 0
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "deadheat-server did not start:" >&2; cat "$work/server.err" >&2; exit 1
}

stop_server() {
  kill -TERM "$server_pid"; wait "$server_pid" || true; server_pid=""
}

# Creates the players over one keep-alive connection and writes "device rival-ids" lines.
prepare_players() {
  local base="http://127.0.0.1:$port" urls=() i
  for i in $(seq 1 "$players"); do urls+=("$base/getPlayer?text=bench-$i,3,no"); done
  curl -s "${urls[@]}" >/dev/null
  urls=()
  for i in $(seq 1 "$players"); do urls+=("$base/findRivals?text=0,bench-$i,no"); done
  curl -s -w '\n' "${urls[@]}" |
    awk -F'|' '{ ids = ""; for (k = 1; k <= 7; k++) { n = split($k, f, "/"); ids = ids (k > 1 ? "," : "") f[9] }
                 print "bench-" NR " " ids }' >"$work/players.txt"
  [ "$(wc -l <"$work/players.txt")" -eq "$players" ] || { echo "player set-up failed" >&2; exit 1; }
}

run() {  # label
  prepare_players
  echo "== $1: $players players, $connections connections, $WRK_THREADS wrk threads, $server_threads server threads, $duration"
  wrk -t "$WRK_THREADS" -c "$connections" -d "$duration" --timeout 10s -s bench/server_load.lua \
    "http://127.0.0.1:$port" -- "$work/players.txt" | grep -E "requests/s|latency|errors|Non-2xx|Requests/sec|requests in"
}

for backend in $backends; do
  case "$backend" in
    sqlite)
      start_server "sqlite:$work/bench.sqlite"
      run "SQLite (WAL, synchronous=FULL)"
      stop_server
      ;;
    postgres)
      url=${DH_BENCH_PG_URL:-}
      if [ -z "$url" ]; then
        url=$(DH_PG_DIR="$pg_dir" DH_PG_PORT=55491 bash scripts/test-postgres.sh start)
        pg_started=1
      fi
      schema="bench_$$"
      start_server "$url" "$schema"
      run "PostgreSQL"
      stop_server
      psql -q "$url" -c "DROP SCHEMA IF EXISTS $schema CASCADE" >/dev/null 2>&1 || true
      ;;
    *) echo "unknown backend $backend" >&2; exit 2 ;;
  esac
done
