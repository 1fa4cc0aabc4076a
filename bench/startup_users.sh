#!/usr/bin/env bash
# What the size of an office costs the client's start-up: the instructions zelk runs from its
# start to the first complete paint of its window (tools/startup_timer), counted by callgrind,
# in a demo office of 5 users and in the same office grown to USERS (default 5000) users.
#
# Printed: both totals, and of their difference the part spent reading the user directory file
# (the inclusive count of store::ReadUserDirectory) and the rest, each per added user. The rest
# is the work start-up does for each user beyond reading the list: filling the To box, looking
# the user up. Instruction counts do not depend on the machine's load, so one run is enough.
#
#   bench/startup_users.sh [BUILD_DIR]
set -euo pipefail

BUILD=${1:-${TELVANE_BUILD:-$(cd "$(dirname "$0")/.." && pwd)/build}}
USERS=${USERS:-5000}
TIMER=$BUILD/tools/startup_timer
OFFICE_MAKER=$BUILD/tools/zdemo-office
for program in "$TIMER" "$OFFICE_MAKER" "$BUILD/client/zelk"; do
  [ -x "$program" ] || { echo "no $program: build everything first (cmake --build $BUILD)" >&2; exit 1; }
done
for tool in Xvfb valgrind callgrind_annotate python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; exit 1; }
done
[ "$USERS" -gt 5 ] && [ "$USERS" -lt 65535 ] || { echo "USERS must be between 6 and 65534" >&2; exit 2; }

WORK=$(mktemp -d /tmp/telvane-bench.XXXXXX)
XVFB=
cleanup() {
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null && wait "$XVFB" 2>/dev/null
  # KEEP=DIR keeps the two profiles there, for callgrind_annotate.
  [ -n "${KEEP:-}" ] && cp "$WORK"/*.callgrind "$KEEP"/ 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# Two installed offices: the demo office, and the same with users 6... added to its user
# directory file (32-byte records: the name NUL-padded to 28 bytes, a zero word, the id).
for office in small large; do
  cmake --install "$BUILD" --prefix "$WORK/$office" >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log" >&2; exit 1; }
  "$OFFICE_MAKER" "$WORK/$office" >/dev/null
done
python3 - "$WORK/large/ZELK.DAT" "$USERS" <<'EOF'
import struct, sys
path, users = sys.argv[1], int(sys.argv[2])
with open(path, "ab") as f:
    for user_id in range(6, users + 1):
        f.write(struct.pack("<28sHH", f"User {user_id:05d}".encode(), 0, user_id))
EOF

export TELVANE_WINDIR=$WORK/windir TELVANE_MACHINE=$WORK/machine
mkdir -p "$TELVANE_WINDIR" "$TELVANE_MACHINE"
chmod 700 "$TELVANE_MACHINE"
unset TELVANE_DISPLAY TELVANE_SCALE
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 5>"$WORK/displayfd" 2>/dev/null &
XVFB=$!
for _ in $(seq 200); do [ -s "$WORK/displayfd" ] && break; sleep 0.05; done
[ -s "$WORK/displayfd" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$WORK/displayfd")"

# Prints "TOTAL READING": the instructions of the whole start-up and of reading the user list.
count() {
  local office=$1 out=$WORK/$1.callgrind
  # Under callgrind the program runs some fifty times slower: a longer quiet period ends it. SIGINT
  # ends it at once (SIGTERM would have it close its windows, which is no part of start-up).
  "$TIMER" --quiet 2000 --signal 2 valgrind --tool=callgrind --callgrind-out-file="$out" "$WORK/$office/zelk" "Ann Lee" \
    >/dev/null || { echo "zelk could not be measured in the $office office" >&2; exit 1; }
  callgrind_annotate --inclusive=yes --threshold=100 "$out" 2>/dev/null | awk '
    /PROGRAM TOTALS/ { gsub(",", "", $1); total = $1 }
    /telvane::store::ReadUserDirectory\(/ { gsub(",", "", $1); reading = $1 }
    END { if (total == "" || reading == "") exit 1; print total, reading }'
}

read -r small_total small_reading < <(count small)
read -r large_total large_reading < <(count large)
awk -v st="$small_total" -v sr="$small_reading" -v lt="$large_total" -v lr="$large_reading" -v n="$USERS" 'BEGIN {
  added = n - 5
  printf "instructions to the first complete paint (callgrind):\n"
  printf "  %5d users: %12d   reading the user list: %10d\n", 5, st, sr
  printf "  %5d users: %12d   reading the user list: %10d\n", n, lt, lr
  printf "per added user: %.0f in all, %.0f reading the list, %.0f beyond it\n",
    (lt - st) / added, (lr - sr) / added, ((lt - st) - (lr - sr)) / added
}'
