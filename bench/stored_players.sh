#!/usr/bin/env bash
# What each endpoint costs once the database holds many players. For each backend: a server creates
# PLAYERS players over HTTP (each given rivals), then STORED more rows are copied from one of them
# straight into the players table by SQL (points drawn at random in 0..POINTS-1 in the running season;
# POINTS=1 gives them all none, as at a season's start), and the
# server, started again on that database, is asked each endpoint SAMPLES times in a row, one request at
# a time: the median and the slowest answer of each. Then the game's 19-endpoint mix (server_load.lua)
# runs at c=GAME_CONNECTIONS for DURATION.
#
#   bash bench/stored_players.sh                                  # SQLite and PostgreSQL, 1,000,000 stored
#   BACKENDS=sqlite STORED=100000 bash bench/stored_players.sh
#
# Settings (environment): BACKENDS ("sqlite postgres"), STORED (1000000), POINTS (20000), PLAYERS (1000), SAMPLES (21),
# GAME_CONNECTIONS (100), DURATION (10s), WRK_THREADS (2), SERVER_CPUS (0-3), WRK_CPUS (4-5), IO_THREADS (4),
# PG_PORT (55493), PG_CPUS (unset: not pinned), BUILD (build-rel). wrk, curl and sqlite3 come from Debian.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
backends=${BACKENDS:-sqlite postgres}
stored=${STORED:-1000000}
points=${POINTS:-20000}
players=${PLAYERS:-1000}
samples=${SAMPLES:-21}
game_connections=${GAME_CONNECTIONS:-100}
duration=${DURATION:-10s}
export WRK_THREADS=${WRK_THREADS:-2}
server_cpus=${SERVER_CPUS:-0-3}
wrk_cpus=${WRK_CPUS:-4-5}
io_threads=${IO_THREADS:-4}
build=${BUILD:-build-rel}
pg_port=${PG_PORT:-55493}

source bench/server_bench_setup.sh
install_missing wrk:wrk curl:curl sqlite3:sqlite3
build_server "$build"

work=$(mktemp -d /tmp/dh-stored-players.XXXXXX)
pg_dir=/tmp/dh-stored-players-pg-$$
pg_started=""
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && { kill -TERM "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true; }
  [ -n "$pg_started" ] && remove_postgres "$pg_dir" "$pg_port"
  rm -rf "$work"
}
trap cleanup EXIT

write_bench_tracks "$work/tracks"

start_server() {  # db-url schema
  local args=(--listen 127.0.0.1:0 --db "$1" --tracks "$work/tracks" --io-threads "$io_threads" --no-rate-limit --quiet)
  [ -n "$2" ] && args+=(--db-schema "$2")
  taskset -c "$server_cpus" "$build/deadheat-server" "${args[@]}" >"$work/server.out" 2>"$work/server.err" &
  server_pid=$!
  port=$(listening_port "$work/server.out" "$work/server.err" "$server_pid") || exit 1
  base="http://127.0.0.1:$port"
}

stop_server() {
  kill -TERM "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
}


# Copies of bench-1's row under new device ids and aliases, each with points drawn in 0..POINTS-1.
fill_sqlite() {  # file
  local columns
  columns=$(sqlite3 "$1" "SELECT group_concat(name, ', ') FROM pragma_table_info('players')
                          WHERE name NOT IN ('id', 'device_id', 'alias', 'points')")
  sqlite3 "$1" "PRAGMA journal_mode=WAL;
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $stored)
    INSERT INTO players (device_id, alias, points, $columns)
    SELECT 'stored-' || i, 'stored-' || i, abs(random()) % $points, $columns
    FROM n, (SELECT * FROM players WHERE device_id = 'bench-1');" >/dev/null
}

fill_postgres() {  # schema
  local columns
  columns=$(psql -qtA "$pg_url" -c "SELECT string_agg(column_name, ', ' ORDER BY ordinal_position)
      FROM information_schema.columns WHERE table_schema = '$1' AND table_name = 'players'
      AND column_name NOT IN ('id', 'device_id', 'alias', 'points')")
  psql -q "$pg_url" -v ON_ERROR_STOP=1 <<EOF >/dev/null
SET search_path TO $1;
INSERT INTO players (device_id, alias, points, $columns)
SELECT 'stored-' || i, 'stored-' || i, floor(random() * $points)::bigint, $columns
FROM generate_series(1, $stored) AS i, (SELECT * FROM players WHERE device_id = 'bench-1') AS t;
VACUUM ANALYZE players;
EOF
}

# The median and the slowest of SAMPLES answers in a row, in milliseconds, and the last status.
time_endpoint() {  # label url-maker (called with the sample number)
  local label=$1 maker=$2 k url times=() status t
  for k in $(seq 1 "$samples"); do
    url=$($maker "$k")
    read -r status t < <(curl -s -o /dev/null -w '%{http_code} %{time_total}\n' "$url")
    times+=("$t")
  done
  printf '%s\n' "${times[@]}" | sort -g |
    awk -v label="$label" -v status="$status" '{ v[NR] = $1 } END {
      printf "  %-34s median %8.2f ms   slowest %8.2f ms   (last status %s)\n", label, v[int((NR + 1) / 2)] * 1000, v[NR] * 1000, status }'
}

device() { echo "bench-$(( ($1 % players) + 1 ))"; }
rivals_of() { sed -n "$(( ($1 % players) + 1 ))p" "$work/players.txt" | cut -d' ' -f2; }
u_season() { echo "$base/getSeason"; }
u_time() { echo "$base/getTime"; }
u_names() { echo "$base/getNames"; }
u_tops() { echo "$base/getTops"; }
u_player() { echo "$base/getPlayer?text=$(device "$1"),3,no"; }
u_new_player() { echo "$base/getPlayer?text=fresh-$$-$1,3,no"; }
u_rivals() { echo "$base/getRivals?text=$(rivals_of "$1")"; }
u_find_rivals() { echo "$base/findRivals?text=0,$(device "$1"),no"; }
u_buy() { echo "$base/buyItem?text=$(device "$1"),box1"; }
u_purchase() { echo "$base/purchaseMoney?text=$(device "$1"),1"; }
u_character() { echo "$base/saveCharacter?text=$(device "$1"),Bench$((100 + $1)),m,0,0,no"; }
u_race() {  # a player of its own per sample: one race per player and four seconds
  echo "$base/saveRace?text=$(device "$(( $1 + samples ))"),0,3,$(( ($(date +%s) - 2) * 1000 )),90,500,no,no,no"
}

measure() {  # label
  echo "== $1: $players players with rivals and $stored more stored (points below $points)"
  time_endpoint getSeason u_season
  time_endpoint getTime u_time
  time_endpoint getNames u_names
  time_endpoint getTops u_tops
  time_endpoint "getPlayer (stored)" u_player
  time_endpoint "getPlayer (new player)" u_new_player
  time_endpoint getRivals u_rivals
  time_endpoint findRivals u_find_rivals
  time_endpoint "buyItem (box)" u_buy
  time_endpoint purchaseMoney u_purchase
  time_endpoint saveCharacter u_character
  time_endpoint saveRace u_race
  echo "  game mix (19 endpoints), c=$game_connections, $duration:"
  taskset -c "$wrk_cpus" wrk -t "$WRK_THREADS" -c "$game_connections" -d "$duration" --timeout 10s \
    -s bench/server_load.lua "$base" -- "$work/players.txt" | grep -E "requests/s|latency p99 |errors|Non-2xx" | sed 's/^/    /'
}

for backend in $backends; do
  case "$backend" in
    sqlite)
      db="$work/stored.sqlite"
      start_server "sqlite:$db" ""
      prepare_players "$base" "$players" 1 "$work/players.txt" || exit 1
      stop_server
      fill_sqlite "$db"
      start_server "sqlite:$db" ""
      measure "SQLite (WAL, synchronous=FULL)"
      stop_server
      ;;
    postgres)
      if [ -z "$pg_started" ]; then
        pin=()
        [ -n "${PG_CPUS:-}" ] && pin=(taskset -c "$PG_CPUS")
        pg_url=$(DH_PG_DIR="$pg_dir" DH_PG_PORT=$pg_port DH_PG_FSYNC=on DH_PG_MAX_CONNECTIONS=400 \
                 DH_PG_SETTINGS="-c shared_buffers=256MB -c wal_buffers=16MB" "${pin[@]}" bash scripts/test-postgres.sh start)
        pg_started=1
      fi
      schema="stored_$$"
      start_server "$pg_url" "$schema"
      prepare_players "$base" "$players" 1 "$work/players.txt" || exit 1
      stop_server
      fill_postgres "$schema"
      start_server "$pg_url" "$schema"
      measure "PostgreSQL (fsync on)"
      stop_server
      ;;
    *) echo "unknown backend $backend" >&2; exit 2 ;;
  esac
done
