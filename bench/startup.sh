#!/usr/bin/env bash
# Start-up time and resident memory of the programs against the lightest and a heavy dialog of
# the desktop, side by side on one private Xvfb: the client (zelk, for Ann Lee in a demo office
# made by tools/zdemo-office) and the setup program (zsetup, in the same office) against xmessage
# (Xaw) and zenity (GTK).
#
# Every program is measured alike, from outside, by tools/startup_timer: the time from starting
# it to its first complete paint (the last change of pixels after its first window is mapped,
# before the screen stays unchanged for 250 ms), and its VmRSS then. A round runs every program
# once, in turn, so that a change of the machine's load falls on all of them alike; one warm-up
# round is not counted. Printed: the medians, and the ratios of the programs' medians to
# xmessage's and zenity's. The machine's load average when the rounds began is printed too:
# figures from a busy machine are not worth comparing.
#
#   bench/startup.sh [BUILD_DIR]     ROUNDS (default 21) sets the number of rounds
set -euo pipefail

BUILD=${1:-${TELVANE_BUILD:-$(cd "$(dirname "$0")/.." && pwd)/build}}
ROUNDS=${ROUNDS:-21}
TIMER=$BUILD/tools/startup_timer
OFFICE_MAKER=$BUILD/tools/zdemo-office
for program in "$TIMER" "$OFFICE_MAKER" "$BUILD/client/zelk" "$BUILD/setup/zsetup"; do
  [ -x "$program" ] || { echo "no $program: build everything first (cmake --build $BUILD)" >&2; exit 1; }
done
for tool in Xvfb xmessage zenity; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; exit 1; }
done

WORK=$(mktemp -d /tmp/telvane-bench.XXXXXX)
XVFB=
cleanup() {
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null && wait "$XVFB" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# The programs installed as an office has them: the store beside the programs.
PHONE=$WORK/phone
cmake --install "$BUILD" --prefix "$PHONE" >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log" >&2; exit 1; }
"$OFFICE_MAKER" "$PHONE" >/dev/null
export TELVANE_WINDIR=$WORK/windir TELVANE_MACHINE=$WORK/machine
mkdir -p "$TELVANE_WINDIR" "$TELVANE_MACHINE"
chmod 700 "$TELVANE_MACHINE"
unset TELVANE_DISPLAY TELVANE_SCALE
# No accessibility bus on a bare Xvfb: GTK would wait for it.
export NO_AT_BRIDGE=1

Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 5>"$WORK/displayfd" 2>/dev/null &
XVFB=$!
for _ in $(seq 200); do [ -s "$WORK/displayfd" ] && break; sleep 0.05; done
[ -s "$WORK/displayfd" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$WORK/displayfd")"

NAMES=(zelk zsetup xmessage zenity)
declare -A COMMAND=(
  [zelk]="$PHONE/zelk|Ann Lee"
  [zsetup]="$PHONE/zsetup"
  [xmessage]="xmessage|Call Ann Lee"
  [zenity]="zenity|--info|--text|Call Ann Lee"
)
declare -A PAINTS SIZES

measure() {
  local name=$1 args
  IFS='|' read -r -a args <<<"${COMMAND[$name]}"
  "$TIMER" "${args[@]}" || { echo "$name could not be measured" >&2; exit 1; }
}

for name in "${NAMES[@]}"; do measure "$name" >/dev/null; done
echo "load average before the rounds: $(cut -d' ' -f1-3 /proc/loadavg)"
for _ in $(seq "$ROUNDS"); do
  for name in "${NAMES[@]}"; do
    read -r paint _ rss < <(measure "$name")
    PAINTS[$name]+="$paint "
    SIZES[$name]+="$rss "
  done
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
declare -A MS KB
for name in "${NAMES[@]}"; do
  MS[$name]=$(median <<<"${PAINTS[$name]}")
  KB[$name]=$(median <<<"${SIZES[$name]}")
done

echo "medians of $ROUNDS interleaved rounds, to the first complete paint:"
printf '%-10s %12s %12s %12s %10s\n' program "paint (ms)" "x xmessage" "x zenity" "RSS (MiB)"
for name in "${NAMES[@]}"; do
  awk -v n="$name" -v ms="${MS[$name]}" -v x="${MS[xmessage]}" -v z="${MS[zenity]}" -v kb="${KB[$name]}" \
    'BEGIN { printf "%-10s %12.1f %12.2f %12.2f %10.1f\n", n, ms, ms / x, ms / z, kb / 1024 }'
done
awk -v d="${MS[zelk]}" -v x="${MS[xmessage]}" -v k="${KB[zelk]}" 'BEGIN {
  printf "zelk: %.2f x xmessage to the first complete paint (aim <= 0.8), %.2f MB resident (aim < 10 MB)\n",
    d / x, k * 1024 / 1e6 }'
echo "load average after the rounds: $(cut -d' ' -f1-3 /proc/loadavg)"
