#!/usr/bin/env bash
# Start-up time and resident memory of a dialog on the layer (tools/demo_dialog) against
# xmessage (Xaw) and zenity (GTK), side by side on one private Xvfb.
#
# Start-up: from launching the program to its first window being mapped, as the X server reports
# it to tools/startup_timer. Memory: VmRSS once the window is up and painted. Each program runs
# ROUNDS times (default 7) after one warm-up run; the medians are printed.
#
#   bench/startup.sh [BUILD_DIR]
set -euo pipefail

BUILD=${1:-${TELVANE_BUILD:-$(cd "$(dirname "$0")/.." && pwd)/build}}
ROUNDS=${ROUNDS:-7}
DEMO=$BUILD/tools/demo_dialog
TIMER=$BUILD/tools/startup_timer
for program in "$DEMO" "$TIMER"; do
  [ -x "$program" ] || { echo "no $program: build the demo_dialog and startup_timer targets first" >&2; exit 1; }
done
for tool in Xvfb xmessage zenity; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; exit 1; }
done

WORK=$(mktemp -d /tmp/telvane-bench.XXXXXX)
export TELVANE_WINDIR=$WORK/windir TELVANE_MACHINE=$WORK/machine
mkdir -p "$TELVANE_WINDIR" "$TELVANE_MACHINE"
chmod 700 "$TELVANE_MACHINE"
unset TELVANE_DISPLAY
# No accessibility bus on a bare Xvfb: GTK would wait for it.
export NO_AT_BRIDGE=1
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 5>"$WORK/displayfd" 2>/dev/null &
XVFB=$!
trap 'kill $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
for _ in $(seq 200); do [ -s "$WORK/displayfd" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$WORK/displayfd")"

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

declare -A MS KB
run() {
  local name=$1
  shift
  local times=() sizes=() r
  "$TIMER" "$@" >/dev/null   # warm the caches once
  for _ in $(seq "$ROUNDS"); do
    r=$("$TIMER" "$@")
    times+=("${r% *}")
    sizes+=("${r#* }")
  done
  MS[$name]=$(printf '%s\n' "${times[@]}" | median)
  KB[$name]=$(printf '%s\n' "${sizes[@]}" | median)
}

run demo_dialog "$DEMO"
run xmessage xmessage "Call Ann Lee"
run zenity zenity --info --text "Call Ann Lee"

printf '%-12s %10s %12s\n' program "start (ms)" "VmRSS (MB)"
for name in demo_dialog xmessage zenity; do
  awk -v n="$name" -v ms="${MS[$name]}" -v kb="${KB[$name]}" 'BEGIN { printf "%-12s %10d %12.1f\n", n, ms, kb / 1024 }'
done
awk -v d="${MS[demo_dialog]}" -v x="${MS[xmessage]}" -v z="${MS[zenity]}" 'BEGIN {
  printf "start-up: %.2f x xmessage (aim <= 1.5), %.2f x zenity (aim < 0.5)\n", d / x, d / z }'
awk -v k="${KB[demo_dialog]}" 'BEGIN { printf "resident: %.1f MB (aim < 25)\n", k / 1024 }'
