# Shared by the end-to-end scripts: a private Xvfb, temporary Windows and machine folders,
# the demo program, waiting for its output, and cleaning everything up on exit.
#
# The programs run beside the script and the X server, so nothing a script does has happened
# when the command returns: a script waits for a positive sign (a line of output, a window, a
# file, the keyboard focus) with the bounded waits below, and never sleeps a fixed time before
# it looks. Keys go to the window that has the X keyboard focus: give it with `focus` first.
set -euo pipefail

BUILD=${TELVANE_BUILD:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/build}
DEMO=$BUILD/tools/demo_dialog
WORK=$(mktemp -d /tmp/telvane-e2e.XXXXXX)
export TELVANE_WINDIR=$WORK/windir TELVANE_MACHINE=$WORK/machine
mkdir -p "$TELVANE_WINDIR" "$TELVANE_MACHINE"
chmod 700 "$TELVANE_MACHINE"
unset TELVANE_DISPLAY LC_ALL
export LANG=C.UTF-8   # xdotool reads typed text in the locale's encoding
PIDS=()
# The longest a wait lasts, in seconds, before the script fails: far beyond what a loaded machine
# needs, far below the test's own time-out.
WAIT_SECONDS=${TELVANE_E2E_WAIT:-20}

# Ends every process the script started. One that is still there five seconds after SIGTERM is
# named and killed, so that a program stuck at its end cannot hold the test until its time-out.
cleanup() {
  local pid i
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for i in $(seq 100); do
    any_alive "${PIDS[@]}" || break
    sleep 0.05
  done
  for pid in "${PIDS[@]}"; do
    if kill -0 "$pid" 2>/dev/null; then
      echo "process $pid ($(tr '\0' ' ' </proc/"$pid"/cmdline 2>/dev/null)) did not end on SIGTERM; killed" >&2
      kill -9 "$pid" 2>/dev/null || true
    fi
  done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}

any_alive() {
  local pid
  for pid in "$@"; do kill -0 "$pid" 2>/dev/null && return 0; done
  return 1
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  local f
  for f in "$WORK"/*.out; do [ -e "$f" ] && { echo "--- $f" >&2; cat -v "$f" >&2; }; done
  exit 1
}

# Starts an Xvfb of its own on a free display (the server picks the number) and exports DISPLAY.
start_xvfb() {
  local size=${1:-1024x768x24}
  Xvfb -displayfd 5 -screen 0 "$size" -nolisten tcp -noreset 5>"$WORK/displayfd" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  PIDS+=("$XVFB_PID")
  local i
  for i in $(seq 200); do
    [ -s "$WORK/displayfd" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    sleep 0.05
  done
  [ -s "$WORK/displayfd" ] || fail "Xvfb gave no display number"
  export DISPLAY=":$(head -n1 "$WORK/displayfd")"
}

# start_demo NAME ARGS...: runs the demo program with its output in $WORK/NAME.out and waits until
# it has printed where to click and the server shows its frame and its dialog (the program prints
# before its windows reach the screen, and a click there before then is lost); sets DEMO_PID.
start_demo() {
  local name=$1
  shift
  "$DEMO" "$@" >"$WORK/$name.out" 2>&1 &
  DEMO_PID=$!
  PIDS+=("$DEMO_PID")
  wait_line "$name" '^minimize button'
  wait_for shows_windows "$DEMO_PID" 2 || fail "$name does not show its frame and its dialog"
}

# wait_for COMMAND...: waits (WAIT_SECONDS at most) until the command succeeds, looking every
# 50 ms; returns non-zero at the end of the wait, for the caller to fail with its own words.
wait_for() {
  local deadline=$((SECONDS + WAIT_SECONDS))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# during CONDITION CHECK WHAT: for as long as the command CONDITION succeeds (WAIT_SECONDS at
# most), the command CHECK must succeed at every look; fails with WHAT the first time it does
# not while CONDITION still holds. CHECK is looked at before CONDITION, so a change that comes
# just after CONDITION has ended is no failure. Returns non-zero if CONDITION never ended.
during() {
  local deadline=$((SECONDS + WAIT_SECONDS))
  while :; do
    if ! "$2" && "$1"; then fail "$3"; fi
    "$1" || return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# lines NAME PATTERN: how many lines of NAME's output match the extended regular expression.
lines() { LC_ALL=C grep -acE -- "$2" "$WORK/$1.out" 2>/dev/null || true; }
has_lines() {
  local n
  n=$(lines "$1" "$2")
  [ "${n:-0}" -ge "$3" ]
}

# wait_line NAME PATTERN: waits until the output of NAME (a demo or a program) has a line
# matching the extended regular expression PATTERN.
wait_line() { wait_for has_lines "$1" "$2" 1 || fail "no line /$2/ from $1"; }

# wait_count NAME PATTERN N: waits until N lines of NAME's output match PATTERN.
wait_count() { wait_for has_lines "$1" "$2" "$3" || fail "fewer than $3 lines /$2/ from $1"; }

# field NAME PREFIX: the words after PREFIX on the demo's line that starts with it.
field() { LC_ALL=C grep -a "^$2 " "$WORK/$1.out" | head -n1 | cut -d' ' -f$(($(wc -w <<<"$2") + 1))-; }

# window NAME: the id of the visible window with that exact title (waits for it).
window() { timeout "$WAIT_SECONDS" xdotool search --sync --onlyvisible --name "^$1\$" | head -n1; }

# titled TITLE: whether a visible window has that exact title.
titled() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

# keys KEY...: presses the keys in turn, in the window that has the focus.
keys() { xdotool key --delay 30 "$@"; }

# start_ann: starts the client for Ann Lee as program "zelk", with "/m" (Exit ends it),
# waits for its frame and gives it the keyboard. Sets ZELK_PID and frame.
start_ann() {
  start_program zelk zelk "/m Ann Lee"
  ZELK_PID=$PROGRAM_PID
  frame=$(window "Telvane - Ann Lee") || true
  [ -n "$frame" ] || fail "the client's frame 'Telvane - Ann Lee' is not shown"
  focus "$frame" "the client's frame"
}

# The window that has the X keyboard focus, as the server reports it.
focused_window() { xdotool getwindowfocus -f 2>/dev/null || echo none; }
has_focus() { [ "$(focused_window)" = "$1" ]; }

# expect_focus WINDOW [WHAT]: waits until WINDOW has the keyboard focus, which the program (or
# the window manager) gives it; fails naming WHAT otherwise.
expect_focus() {
  wait_for has_focus "$1" || fail "${2:-window $1} does not have the keyboard focus (window $(focused_window) has it)"
}

# focus WINDOW [WHAT]: gives WINDOW the keyboard focus, asking again while the server reports it
# elsewhere (a window not yet mapped refuses it), and fails naming WHAT if it never gets it.
# Keys typed after it reach that window.
focus() {
  wait_for take_focus "$1" || fail "${2:-window $1} did not take the keyboard focus (window $(focused_window) has it)"
}
take_focus() { has_focus "$1" || { xdotool windowfocus "$1" 2>/dev/null || true; has_focus "$1"; }; }

# click_at X Y: a click of the left button at that point of the screen. The pointer moves there
# first and the click waits for the move; a move to where the pointer already is would wait for
# a motion that never comes, so there is none then.
# typed TEXT: types TEXT into the window that has the focus. Each character beyond ASCII first
# gets a key of its own in the server's keyboard map (keys_for).
typed() {
  keys_for "$1"
  xdotool type --delay 20 "$1"
}

# keys_for TEXT: binds each character of TEXT beyond ASCII to a free keycode of the server's
# keyboard map, unless an earlier call did. Left to itself, xdotool types a character the map
# lacks by binding a spare key around its press and undoing that at once; a program that reads
# the press after the undo (on a loaded machine) finds no character on the key.
BOUND_CHARACTERS=""
keys_for() {
  local text=$1 i ch free keysym
  for ((i = 0; i < ${#text}; i++)); do
    ch=${text:i:1}
    [[ $ch == [[:ascii:]] || $BOUND_CHARACTERS == *"$ch"* ]] && continue
    free=$(xmodmap -pke | awk '$3 == "=" && NF == 3 && !found { print $2; found = 1 }')
    [ -n "$free" ] || fail "no free key left for '$ch'"
    keysym=$(printf 'U%04X' "'$ch")
    xmodmap -e "keycode $free = $keysym $keysym"
    BOUND_CHARACTERS+=$ch
  done
}

click_at() {
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  if [ "$X" != "$1" ] || [ "$Y" != "$2" ]; then xdotool mousemove --sync "$1" "$2"; fi
  xdotool click 1
}

# The text of an X property of a window, as xprop prints it after " = ".
property() { xprop -id "$1" "$2" | sed -n 's/^[^=]*= //p'; }
has_property() { [ "$(property "$1" "$2")" = "$3" ]; }

# expect_property WINDOW NAME TEXT: waits until the window's property NAME reads TEXT (as
# `property` gives it); fails naming the property and what it holds otherwise.
expect_property() {
  wait_for has_property "$1" "$2" "$3" || fail "$2 of window $1 is $(property "$1" "$2"), not $3"
}

screenshot() { xwd -root -silent | convert xwd:- "$1"; }

# keep_screenshot NAME: when TELVANE_E2E_SHOTS names a folder, saves the screen there as
# <script>-NAME.png, to see afterwards what the programs showed.
keep_screenshot() {
  [ -n "${TELVANE_E2E_SHOTS:-}" ] || return 0
  mkdir -p "$TELVANE_E2E_SHOTS"
  screenshot "$TELVANE_E2E_SHOTS/$(basename "$0" .sh)-$1.png"
}

# install_programs: installs the programs into $WORK/phone, exported as PHONE.
install_programs() {
  export PHONE=$WORK/phone
  cmake --install "$BUILD" --prefix "$PHONE" >"$WORK/install.log" 2>&1 ||
    fail "install: $(cat "$WORK/install.log")"
}

# install_office: install_programs, and the demo office in that program directory: Ann Lee,
# Bob Adams, Carol Diaz, Dan Evans and Eve Foster (ids 1 to 5) and five message types.
install_office() {
  install_programs
  "$BUILD/tools/zdemo-office" "$PHONE" >"$WORK/office.log" 2>&1 ||
    fail "demo office: $(cat "$WORK/office.log")"
}

# dump_message FILE: the fields of a message file, one "Name: text" line each.
dump_message() { "$BUILD/tools/zdemo-office" --dump "$1"; }

# whole_pdf FILE: whether FILE is a PDF written to its end, not one still being written.
whole_pdf() { [ -f "$1" ] && tail -c 32 "$1" | grep -aq '%%EOF'; }

# start_program NAME PROGRAM ARGS...: runs an installed program of $PHONE from another folder,
# with its output in $WORK/NAME.out; sets PROGRAM_PID.
start_program() {
  local name=$1 program=$2
  shift 2
  (cd / && exec "$PHONE/$program" "$@") >"$WORK/$name.out" 2>&1 &
  PROGRAM_PID=$!
  PIDS+=("$PROGRAM_PID")
}

# ended PID: true once the process has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }

# expect_exit PID CODE WHAT: waits for a process of this script to end and fails
# unless its exit code is CODE.
expect_exit() {
  wait_for ended "$1" || fail "$3 did not end"
  local code=0
  wait "$1" || code=$?
  [ "$code" -eq "$2" ] || fail "$3 ended with exit code $code"
}

# windows_of PID: the ids of the process's visible windows, one a line.
windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null || true; }
# shows_windows PID N: whether the process shows N windows or more.
shows_windows() { [ "$(windows_of "$1" | wc -l)" -ge "$2" ]; }
