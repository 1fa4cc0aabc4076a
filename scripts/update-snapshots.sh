#!/usr/bin/env bash
# Makes the pictures the tests take now the snapshot references in tests/snapshots, on purpose:
# after a change of look, a new snapshot, or a merge of branches that changed either. It builds
# the tests, removes every reference, and runs the unit and program tests with
# TELVANE_UPDATE_SNAPSHOTS=1, which writes each picture as its reference. References that no test
# takes any more are gone afterwards. Look at the pictures it lists before committing them.
#   scripts/update-snapshots.sh               with the build folder build/
#   BUILD_DIR=x scripts/update-snapshots.sh   another build folder
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

rm -f tests/snapshots/*.png
if ! TELVANE_UPDATE_SNAPSHOTS=1 ctest --test-dir "$build" -LE e2e -j "$(nproc)" --output-on-failure >"$build/update-snapshots.log"; then
  # A test that failed may not have reached its pictures: their references stay as they were.
  git ls-files --deleted -z tests/snapshots | xargs -0 -r git checkout --
  grep -E 'Failed|\*\*\*' "$build/update-snapshots.log" >&2 || true
  echo "some tests failed (see $build/update-snapshots.log); the references they did not write are kept" >&2
  exit 1
fi
echo "references written; what changed:"
git status --short tests/snapshots
