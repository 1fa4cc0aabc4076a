#!/usr/bin/env bash
# Builds the programs, installs them into a demo office (./demo-office) with five users and the
# usual message types, and starts the client for Ann Lee.
#   scripts/demo.sh              build into build/, install, start the client on $DISPLAY
#   BUILD_DIR=x scripts/demo.sh  another build folder
# An office that already exists in ./demo-office keeps its users, types and messages.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=${BUILD_DIR:-build}
office=demo-office
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target zelk zsetup zmonitor zdemo-office
cmake --install "$build" --prefix "$office" >/dev/null
"$build/tools/zdemo-office" "$office"

cat <<TEXT

The programs are installed in $(pwd)/$office, which is also the office's shared store.
  $office/zelk "Bob Adams"    a second client, for another user (one client per user)
  $office/zsetup              keeps the users and message types
  $office/zmonitor            prints the notices the programs send each other
TEXT

if [ -z "${DISPLAY:-}" ]; then
  cat <<TEXT

There is no display (DISPLAY is not set), so the client was not started. Start it on an X
display, for example on a virtual one:
  Xvfb :1 & DISPLAY=:1 $office/zelk "Ann Lee"
Exit only minimizes the client to its icon (at the bottom of the screen when no window manager
runs; a double click brings it back); started as $office/zelk "/m Ann Lee", Exit ends it.
TEXT
  exit 0
fi

echo
echo "Starting the client for Ann Lee on $DISPLAY; close its window to end it."
exec "$office/zelk" "Ann Lee"
