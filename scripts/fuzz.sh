#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds, starting
# from the inputs kept in fuzz/corpus (which the normal test run replays once each).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTELVANE_FUZZ=ON -DTELVANE_TESTS=OFF -DTELVANE_BENCH=OFF >/dev/null
targets=$(cd fuzz && ls *.cpp 2>/dev/null | sed 's/\.cpp$//')
[ -n "$targets" ] || { echo "no fuzz targets"; exit 0; }
for t in $targets; do
  cmake --build build-fuzz --target "fuzz_$t"
  corpus=build-fuzz/corpus-$t
  mkdir -p "$corpus"
  [ -d "fuzz/corpus/$t" ] && cp -n fuzz/corpus/$t/* "$corpus"/ 2>/dev/null || true
  echo "fuzzing $t for ${seconds}s"
  build-fuzz/fuzz/fuzz_$t -max_total_time="$seconds" -print_final_stats=1 "$corpus" 2>&1 | tail -n 5
done
