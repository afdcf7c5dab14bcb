# What the server benchmarks share, sourced by bench/server_load.sh and bench/stored_players.sh.

# Installs from Debian each named package whose command is missing ("command:package" pairs).
install_missing() {
  local pair missing=()
  for pair in "$@"; do
    command -v "${pair%%:*}" >/dev/null || [ -x "/usr/sbin/${pair%%:*}" ] || missing+=("${pair#*:}")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# Builds deadheat-server (Release) in the folder unless it is there.
build_server() {  # build-folder
  if [ ! -x "$1/deadheat-server" ]; then
    # GCC 12 at -O3 reports false -Wrestrict warnings inside std::string; they are not errors here.
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDH_BENCH=OFF -DDH_WERROR=OFF >/dev/null
    cmake --build "$1" -j 5 --target deadheat-server >/dev/null
  fi
}

# Prints the port a starting server reports in its output file, once it does; fails when it exits first.
listening_port() {  # output-file error-file pid
  local port="" _
  for _ in $(seq 1 300); do
    port=$(sed -n 's/.*listening on http:\/\/127.0.0.1:\([0-9]*\).*/\1/p' "$1")
    [ -n "$port" ] && break
    kill -0 "$3" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "deadheat-server did not start:" >&2; cat "$2" >&2; return 1; }
  echo "$port"
}

# Every track with a par time of 90 s, the value the game mixes' races send.
write_bench_tracks() {  # folder
  mkdir -p "$1"
  local t
  for t in $(seq 0 29); do printf '{"timer": 90}\n' >"$1/$(printf %02d "$t").json"; done
}

# Stops a cluster started with scripts/test-postgres.sh and removes its folder.
remove_postgres() {  # folder port
  DH_PG_DIR="$1" DH_PG_PORT=$2 bash scripts/test-postgres.sh stop || true
  rm -rf "$1"
}

# Creates players bench-1..COUNT over keep-alive connections, buys each ROUNDS x 1,500,000 coins (purchase
# pack 4; the rounds run at once), finds each its rivals and writes "device rival-ids" lines to OUT.
prepare_players() {  # base-url count rounds out
  local base=$1 count=$2 rounds=$3 out=$4 urls=() i k buyers=()
  for i in $(seq 1 "$count"); do urls+=("$base/getPlayer?text=bench-$i,3,no"); done
  curl -s "${urls[@]}" >/dev/null
  for k in $(seq 1 "$rounds"); do
    urls=()
    for i in $(seq 1 "$count"); do urls+=("$base/purchaseMoney?text=bench-$i,4"); done
    curl -s "${urls[@]}" >/dev/null &
    buyers+=($!)
  done
  [ ${#buyers[@]} -gt 0 ] && wait "${buyers[@]}"
  urls=()
  for i in $(seq 1 "$count"); do urls+=("$base/findRivals?text=0,bench-$i,no"); done
  curl -s -w '\n' "${urls[@]}" |
    awk -F'|' '{ ids = ""; for (k = 1; k <= 7; k++) { n = split($k, f, "/"); ids = ids (k > 1 ? "," : "") f[9] }
                 print "bench-" NR " " ids }' >"$out"
  [ "$(wc -l <"$out")" -eq "$count" ] || { echo "player set-up failed" >&2; return 1; }
}
