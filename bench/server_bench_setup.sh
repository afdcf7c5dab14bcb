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
