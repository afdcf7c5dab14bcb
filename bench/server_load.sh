#!/usr/bin/env bash
# Load benchmark of the game server, everything on 127.0.0.1 and every run bounded by DURATION:
#   1. SQLite: one deadheat-server, the plain mix (90 % getPlayer, 10 % buyItem of a box) at each CONNECTIONS
#      count, then the same mix paced (each connection waits between an answer and its next request, so that
#      PACED_CONNECTIONS together offer SQLITE_RATE requests a second), then the game's 19-endpoint mix;
#   2. PostgreSQL with fsync on: the same (paced to POSTGRES_RATE);
#   3. 1, 2 and 4 deadheat-server processes behind nginx sharing that PostgreSQL: the plain mix.
#   cpu (only when named in PARTS): one deadheat-server of CPU_IO_THREADS I/O threads (1) on cores CPU_CORE, the plain mix on
#      SQLite and on PostgreSQL, each run printing the server's CPU time per request answered (all its
#      threads, user and kernel), and on PostgreSQL that of the cluster's processes (its backends, WAL writer,
#      …) per request too. CPU_BACKENDS ("sqlite postgres") picks them.
# The one server of parts 1 and 2 runs on SERVER_CPUS; in part 3 process k runs on the k-th entry of
# PROCESS_CPUS, so that each added process brings cores of its own. wrk runs on WRK_CPUS, nginx on
# NGINX_CPUS (all with taskset); PostgreSQL runs on PG_CPUS when set (else it is not pinned).
#
#   bash bench/server_load.sh                       # everything
#   PARTS=sqlite DURATION=10s bash bench/server_load.sh
#
# Settings (environment): PARTS ("sqlite postgres nginx"), PLAYERS (1000), DURATION (10s), CONNECTIONS
# ("100 1000"), PACED_CONNECTIONS (1000; empty: no paced run), SQLITE_RATE (55000), POSTGRES_RATE (44000), GAME_CONNECTIONS (100), PROCESSES ("1 2 4"), WRK_THREADS (2), SERVER_CPUS (0-3),
# PROCESS_CPUS ("0 1 2 3": process k on core k, so that each added process brings a core of its own), WRK_CPUS
# (4-5), NGINX_CPUS (6-9), NGINX_WORKERS (4: one a core; with two, nginx held four processes back), IO_THREADS (4), PROCESS_IO_THREADS (1, in part 3), SERVER_THREADS (32, per process),
# CPU_CORE (0), CPU_CONNECTIONS (100), CPU_RUNS (1: runs per backend, one after the other), DB_WRITERS (the server's
# --db-writers; unset: its default), PG_CPUS (unset), PG_PORT (55491; the cluster's folder is /tmp/dh-server-load-pg-PID), PG_SETTINGS (the cluster's settings
# besides fsync, see below), BUILD (build-rel). wrk and nginx come from Debian (installed here when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
players=${PLAYERS:-1000}
duration=${DURATION:-10s}
connections=${CONNECTIONS:-100 1000}
game_connections=${GAME_CONNECTIONS:-100}
paced_connections=${PACED_CONNECTIONS-1000}
# The goals' rates (50,000 and 40,000 a second) and a tenth more: an answer's own time adds to each wait.
sqlite_rate=${SQLITE_RATE:-55000}
postgres_rate=${POSTGRES_RATE:-44000}
process_counts=${PROCESSES:-1 2 4}
export WRK_THREADS=${WRK_THREADS:-2}
server_cpus=${SERVER_CPUS:-0-3}
read -r -a process_cpus <<<"${PROCESS_CPUS:-0 1 2 3}"
wrk_cpus=${WRK_CPUS:-4-5}
nginx_cpus=${NGINX_CPUS:-6-9}
nginx_workers=${NGINX_WORKERS:-4}
io_threads=${IO_THREADS:-4}
server_threads=${SERVER_THREADS:-32}
parts=${PARTS:-sqlite postgres nginx}
build=${BUILD:-build-rel}
# 6,000,000 coins a player: 600 boxes (a run at 130 k requests/s buys 13 k a second).
coin_rounds=60

source bench/server_bench_setup.sh
install_missing wrk:wrk nginx:nginx-light curl:curl
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
build_server "$build"

work=$(mktemp -d /tmp/dh-server-load.XXXXXX)
pg_dir=/tmp/dh-server-load-pg-$$  # outside $work: the cluster's own user must reach it
pg_port=${PG_PORT:-55491}
# fsync and synchronous_commit stay on: every answered write is on disk. More shared memory for pages and the
# log than the defaults, and a commit waits 50 us for others to share its flush when 3 more are open.
pg_settings=${PG_SETTINGS:--c shared_buffers=256MB -c wal_buffers=16MB -c commit_delay=50 -c commit_siblings=3}
server_pids=()
ports=()
nginx_started=""
pg_started=""
cleanup() {
  stop_servers || true
  [ -n "$nginx_started" ] && "$nginx_bin" -p "$work/nginx" -c "$work/nginx/nginx.conf" -s stop 2>/dev/null || true
  [ -n "$pg_started" ] && remove_postgres "$pg_dir" "$pg_port"
  rm -rf "$work"
}
trap cleanup EXIT

write_bench_tracks "$work/tracks"

start_server() {  # db-url schema [cpus]
  local n=${#server_pids[@]} cpus=${3:-$server_cpus}
  local args=(--listen 127.0.0.1:0 --db "$1" --tracks "$work/tracks" --threads "$server_threads"
              --io-threads "$io_threads" --no-rate-limit --quiet)
  [ -n "${2:-}" ] && args+=(--db-schema "$2")
  [ -n "${DB_WRITERS:-}" ] && args+=(--db-writers "$DB_WRITERS")
  taskset -c "$cpus" "$build/deadheat-server" "${args[@]}" >"$work/server$n.out" 2>"$work/server$n.err" &
  server_pids+=($!)
  local port
  port=$(listening_port "$work/server$n.out" "$work/server$n.err" "${server_pids[$n]}") || exit 1
  ports+=("$port")
}

stop_servers() {  # SIGTERM: each drains and exits
  local pid
  for pid in "${server_pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${server_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  server_pids=(); ports=()
}


# utime + stime of a process in clock ticks (all its threads).
cpu_ticks() {  # pid
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# The same summed over the PostgreSQL cluster's processes (0 when none runs).
pg_ticks() {
  local postmaster sum=0 p
  [ -n "$pg_started" ] || { echo 0; return; }
  postmaster=$(head -1 "$pg_dir/data/postmaster.pid")
  for p in $(pgrep -P "$postmaster"); do sum=$((sum + $(cpu_ticks "$p" 2>/dev/null || echo 0))); done
  echo $((sum + $(cpu_ticks "$postmaster")))
}

cpu_per_request() {  # label base-url connections
  local pid=${server_pids[0]} before after pg_before pg_after out answered hz
  hz=$(getconf CLK_TCK)
  before=$(cpu_ticks "$pid")
  pg_before=$(pg_ticks)
  local writes_before writes_after
  writes_before=$(writer_counts "$2")
  out=$(taskset -c "$wrk_cpus" wrk -t "$WRK_THREADS" -c "$3" -d "$duration" --timeout 10s -s bench/server_mix.lua "$2" -- \
          "$work/players.txt")
  after=$(cpu_ticks "$pid")
  pg_after=$(pg_ticks)
  writes_after=$(writer_counts "$2")
  answered=$(sed -n 's/^requests answered //p' <<<"$out")
  echo "$out" | grep -E "requests/s|latency p99 |errors|Non-2xx"
  awk -v t=$((after - before)) -v hz="$hz" -v n="$answered" -v label="$1" \
    'BEGIN { printf "cpu %s: %.1f us per request (%.2f s of CPU for %d requests)\n", label, t / hz * 1e6 / n, t / hz, n }'
  echo "$writes_before $writes_after" | awk '$4 > $2 { printf "group commit during the run: %d transactions in %d commits (%.1f per commit)\n", $3 - $1, $4 - $2, ($3 - $1) / ($4 - $2) }'
  if [ "$1" = postgres ]; then
    awk -v t=$((pg_after - pg_before)) -v hz="$hz" -v n="$answered" \
      'BEGIN { printf "cpu postgresql itself: %.1f us per request (%.2f s of CPU)\n", t / hz * 1e6 / n, t / hz }'
  fi
}

load() {  # label base-url script connections [script arguments after the players file]
  echo "== $1: $players players, c=$4, wrk -t$WRK_THREADS on $wrk_cpus, $duration"
  taskset -c "$wrk_cpus" wrk -t "$WRK_THREADS" -c "$4" -d "$duration" --timeout 10s -s "bench/$3" "$2" -- \
    "$work/players.txt" "${@:5}" | grep -E "requests/s|latency|errors|Non-2xx"
}

# The plain mix with each connection waiting between requests, the waits' mean set for `rate` requests a second.
paced_load() {  # label base-url connections rate
  local wait_ms
  wait_ms=$(awk -v c="$3" -v r="$4" 'BEGIN { printf "%.3f", c * 1000 / r }')
  load "$1, plain mix paced to $4 requests/s (mean wait $wait_ms ms)" "$2" server_mix_paced.lua "$3" "$wait_ms"
}

writer_counts() {  # base-url: "transactions commits" so far
  curl -s "$1/metrics" | awk '/^deadheat_writer_transactions_total/ { t = $2 } /^deadheat_writer_commits_total/ { c = $2 }
    END { print t + 0, c + 0 }'
}

writer_figures() {  # base-url
  curl -s "$1/metrics" | awk '/^deadheat_writer_(commits|transactions)_total/ { v[$1] = $2 }
    END { if (v["deadheat_writer_commits_total"] > 0)
            printf "group commit: %d transactions in %d commits (%.1f per commit)\n", v["deadheat_writer_transactions_total"],
                   v["deadheat_writer_commits_total"], v["deadheat_writer_transactions_total"] / v["deadheat_writer_commits_total"] }'
}

run_backend() {  # label db-url schema paced-rate
  start_server "$2" "$3"
  local base="http://127.0.0.1:${ports[0]}"
  prepare_players "$base" "$players" "$coin_rounds" "$work/players.txt" || exit 1
  local c
  for c in $connections; do load "$1, plain mix" "$base" server_mix.lua "$c"; done
  for c in $paced_connections; do paced_load "$1" "$base" "$c" "$4"; done
  load "$1, game mix (19 endpoints)" "$base" server_load.lua "$game_connections"
  writer_figures "$base"
  stop_servers
}

start_postgres() {
  [ -n "$pg_started" ] && return 0
  if (exec 3<>"/dev/tcp/127.0.0.1/$pg_port") 2>/dev/null; then
    echo "port $pg_port is taken: set PG_PORT to a free one" >&2
    exit 1
  fi
  local pin=()
  [ -n "${PG_CPUS:-}" ] && pin=(taskset -c "$PG_CPUS")  # its backends inherit the postmaster's cores
  pg_url=$(DH_PG_DIR="$pg_dir" DH_PG_PORT=$pg_port DH_PG_FSYNC=on DH_PG_MAX_CONNECTIONS=400 \
           DH_PG_SETTINGS="$pg_settings" "${pin[@]}" bash scripts/test-postgres.sh start)
  pg_started=1
}

start_nginx() {  # ports...
  mkdir -p "$work/nginx/logs"
  local upstream="" p
  for p in "$@"; do upstream+="    server 127.0.0.1:$p;"$'\n'; done
  # The loopback copy of server/deploy/nginx.conf: same upstream and proxy settings, no TLS, no pacing.
  cat >"$work/nginx/nginx.conf" <<EOF
worker_processes ${nginx_workers};
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log warn;
events { worker_connections 8192; }
http {
  access_log off;
  upstream deadheat {
$upstream    keepalive 256;
  }
  server {
    listen 127.0.0.1:${nginx_port};
    location / {
      proxy_pass http://deadheat;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
      proxy_set_header X-Real-IP \$remote_addr;
      proxy_next_upstream off;
    }
  }
}
EOF
  taskset -c "$nginx_cpus" "$nginx_bin" -p "$work/nginx" -c "$work/nginx/nginx.conf"
  nginx_started=1
}

for part in $parts; do
  case "$part" in
    sqlite)
      run_backend "SQLite (WAL, synchronous=FULL)" "sqlite:$work/bench.sqlite" "" "$sqlite_rate"
      ;;
    postgres)
      start_postgres
      run_backend "PostgreSQL (fsync on)" "$pg_url" "bench_pg_$$" "$postgres_rate"
      ;;
    nginx)
      start_postgres
      nginx_port=$((20000 + $$ % 20000))
      for n in $process_counts; do
        schema="bench_nginx${n}_$$"
        saved_io=$io_threads; io_threads=${PROCESS_IO_THREADS:-1}
        for k in $(seq 0 $((n - 1))); do start_server "$pg_url" "$schema" "${process_cpus[$k]}"; done
        io_threads=$saved_io
        start_nginx "${ports[@]}"
        base="http://127.0.0.1:$nginx_port"
        prepare_players "$base" "$players" "$coin_rounds" "$work/players.txt" || exit 1
        for c in $connections; do load "$n process(es) behind nginx, PostgreSQL (fsync on), plain mix" "$base" server_mix.lua "$c"; done
        "$nginx_bin" -p "$work/nginx" -c "$work/nginx/nginx.conf" -s stop; nginx_started=""
        sleep 0.5
        stop_servers
      done
      ;;
    cpu)
      saved_io=$io_threads; io_threads=${CPU_IO_THREADS:-1}
      for backend in ${CPU_BACKENDS:-sqlite postgres}; do
        if [ "$backend" = sqlite ]; then url="sqlite:$work/cpu.sqlite"; schema=""; else start_postgres; url=$pg_url; schema="bench_cpu_$$"; fi
        start_server "$url" "$schema" "${CPU_CORE:-0}"
        prepare_players "http://127.0.0.1:${ports[0]}" "$players" "$coin_rounds" "$work/players.txt" || exit 1
        for run in $(seq 1 "${CPU_RUNS:-1}"); do
          echo "== $backend, plain mix, $io_threads I/O thread(s) on core(s) ${CPU_CORE:-0}, c=${CPU_CONNECTIONS:-100}, wrk -t$WRK_THREADS on $wrk_cpus, $duration"
          cpu_per_request "$backend" "http://127.0.0.1:${ports[0]}" "${CPU_CONNECTIONS:-100}"
        done
        stop_servers
      done
      io_threads=$saved_io
      ;;
    *) echo "unknown part $part" >&2; exit 2 ;;
  esac
done
