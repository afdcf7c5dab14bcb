#!/usr/bin/env bash
# start|stop a throwaway PostgreSQL cluster on loopback for the test suite.
# start prints the connection URL on stdout; the cluster lives in $DH_PG_DIR (default /tmp/dh-test-pg).
# DH_PG_FSYNC=on keeps commits durable (benchmarks); the tests run with fsync off. DH_PG_MAX_CONNECTIONS: 200.
# DH_PG_SETTINGS: more server settings, as "-c name=value ..." (the load benchmark's).
set -euo pipefail
dir=${DH_PG_DIR:-/tmp/dh-test-pg}
port=${DH_PG_PORT:-55432}
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bindir" ] || { echo "postgresql is not installed" >&2; exit 1; }

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "${1:-start}" in
  start)
    if [ ! -f "$dir/data/PG_VERSION" ]; then
      rm -rf "$dir"; mkdir -p "$dir"
      [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
      as_pg "$bindir/initdb" -D "$dir/data" -U dh --auth=trust -E UTF8 >"$dir/../dh-test-pg-initdb.log" 2>&1
    fi
    as_pg "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=${DH_PG_FSYNC:-off} -c max_connections=${DH_PG_MAX_CONNECTIONS:-200} ${DH_PG_SETTINGS:-}" start >/dev/null \
      || as_pg "$bindir/pg_ctl" -D "$dir/data" status >/dev/null
    echo "postgresql://dh@127.0.0.1:$port/postgres"
    ;;
  stop)
    [ -f "$dir/data/PG_VERSION" ] && as_pg "$bindir/pg_ctl" -D "$dir/data" -m fast stop >/dev/null 2>&1 || true
    ;;
esac
