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

windows() { windows_of "$1" | wc -l; }
shows() { [ "$(windows "$1")" -eq "$2" ]; }

start_program zsetup zsetup
SETUP_PID=$PROGRAM_PID
setup=$(window "Telvane - Setup") || true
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
# The notice takes the keyboard once it holds the server's grab of keyboard and pointer; input
# sent before then could still reach the setup program.
notice=$(windows_of "$ANN_PID" | grep -vx "$ann" | head -n1)
expect_focus "$notice" "the system-modal notice"
keep_screenshot notice

# While it shows: a click on Add, and Alt+A with the setup window given the focus, open nothing.
# (The grab sends both to the notice; the setup program is watched for a second all the same.)
click_at "$add_x" "$add_y"
xdotool windowfocus "$setup" 2>/dev/null || true
keys alt+a
setup_alone() { shows "$SETUP_PID" 1; }
WAIT_SECONDS=1 during true setup_alone "the setup program took input while the notice was system-modal" || true
shows "$ANN_PID" 2 || fail "the notice went away"

# Escape reaches the notice wherever the focus is: Cancel. Then the setup program works again.
keys Escape
wait_for shows "$ANN_PID" 1 || fail "Escape did not answer the notice"
click_at "$add_x" "$add_y"
wait_for shows "$SETUP_PID" 2 || fail "a click on Add opened nothing after the notice"
keep_screenshot after
echo ok
