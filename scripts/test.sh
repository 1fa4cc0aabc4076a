#!/usr/bin/env bash
# Builds everything and runs every test: unit, program and end-to-end (on Xvfb).
#   scripts/test.sh            build into build/ and test
#   BUILD_DIR=x scripts/test.sh  another build folder
#   SANITIZE=1 scripts/test.sh   AddressSanitizer + UBSan build (skips the end-to-end tests)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=${BUILD_DIR:-build}
args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
ctest_args=(--output-on-failure)
if [ "${SANITIZE:-0}" = 1 ]; then
  build=${BUILD_DIR:-build-asan}
  args+=(-DTELVANE_SANITIZE=ON -DTELVANE_BENCH=OFF)
  ctest_args+=(-LE e2e)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

cmake -S . -B "$build" "${args[@]}" >/dev/null
cmake --build "$build"
ctest --test-dir "$build" -j "$(nproc)" "${ctest_args[@]}"
