#!/usr/bin/env bash
# Runs every test: installs what is missing, builds with sanitizers, starts a test PostgreSQL, runs ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
build=${DH_TEST_BUILD:-build-asan}
jobs=$(nproc)
# -O1 -g1: sanitizers want some optimisation, and -O2 -g compiles about three times slower here;
# asserts stay on.
cmake -S . -B "$build" -DDH_SANITIZE=ON -DDH_BENCH=OFF -DCMAKE_BUILD_TYPE=Sanitize \
  -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -g1" -DCMAKE_C_FLAGS_SANITIZE="-O1 -g1" >/dev/null
cmake --build "$build" -j "$jobs"
# The play command's build too: optimised, the compiler warns about other things than at -O1, and
# a warning is an error.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDH_BENCH=OFF >/dev/null
cmake --build build -j "$jobs" --target deadheat deadheat-server

export DH_TEST_PG_URL
DH_TEST_PG_URL=$(bash scripts/test-postgres.sh start)
trap 'bash scripts/test-postgres.sh stop' EXIT
# intercept_tls_get_addr=0: the leak check otherwise walks the dynamic TLS of the GL driver the
# window module loads and crashes at exit (the sanitizer runtime of this compiler misreads it).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
