#!/usr/bin/env bash
# With Immediate Response Required (NotifySystemModal=1) the client's new-message notice keeps
# every other window from taking input, the other programs of the office included: while it
# shows, neither a click on the setup program's Add button nor its Alt+A opens anything; once the
# notice is answered, both work again.
set -euo pipefail

source "$(dirname "$0")/lib/x11.bash"

install_office
start_xvfb
printf '[Telvane]\nNewMessageDelayTime=1\nNotifySystemModal=1\n' >"$TELVANE_WINDIR/ZELK.INI"

keys() { xdotool key --delay 30 "$@"; }
windows() { windows_of "$1" | wc -l; }
shows() { [ "$(windows "$1")" -eq "$2" ]; }
focus() { xdotool windowfocus --sync "$1" 2>/dev/null || true; }

start_program zsetup zsetup
SETUP_PID=$PROGRAM_PID
setup=$(timeout 10 xdotool search --sync --onlyvisible --name '^Telvane - Setup$' | head -n1) || true
[ -n "$setup" ] || fail "the setup window is not shown"
start_program ann zelk "Ann Lee"
ANN_PID=$PROGRAM_PID
ann=$(window "Telvane - Ann Lee") || true
[ -n "$ann" ] || fail "Ann's client is not shown"
# The setup program away from the client, so that its Add button can be clicked.
xdotool windowmove --sync "$setup" 0 0 2>/dev/null || true
eval "$(xdotool getwindowgeometry --shell "$setup")"   # X, Y
# Add is at 120,33 dialog units (30 x 14) in the setup window's client area, 2 pixels a unit.
add_x=$((X + 1 + 240 + 30))
add_y=$((Y + 20 + 66 + 14))

# A message for Ann: the notice comes within a second.
"$BUILD/tools/zdemo-office" --fill "$PHONE" 1 0 1 >/dev/null || fail "no message for Ann"
wait_for shows "$ANN_PID" 2 || fail "no notice"
keep_screenshot notice

# While it shows: a click on Add, and Alt+A with the setup window focused, open nothing.
click_at "$add_x" "$add_y"
focus "$setup"
keys alt+a
for _ in $(seq 20); do
  shows "$SETUP_PID" 1 || fail "the setup program took input while the notice was system-modal"
  sleep 0.05
done
shows "$ANN_PID" 2 || fail "the notice went away"

# Escape reaches the notice wherever the focus is: Cancel. Then the setup program works again.
keys Escape
wait_for shows "$ANN_PID" 1 || fail "Escape did not answer the notice"
click_at "$add_x" "$add_y"
wait_for shows "$SETUP_PID" 2 || fail "a click on Add opened nothing after the notice"
keep_screenshot after
echo ok
