#!/usr/bin/env bash
# The client under a real window manager (openbox): the manager minimizes the frame (the
# caption of the minimized client follows), restores it from outside (the restored caption comes
# back and the keys reach the sheet again), and closes it (the program ends with code 0).
set -euo pipefail

source "$(dirname "$0")/lib/x11.bash"

install_office
start_xvfb
openbox --sm-disable >"$WORK/openbox.out" 2>&1 &
PIDS+=("$!")
manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for manager_running || fail "openbox did not start"

start_program ann zelk "Ann Lee"
ANN_PID=$PROGRAM_PID
frame=$(window "Telvane - Ann Lee") || true
[ -n "$frame" ] || fail "the client's frame is not shown"

# The WM_STATE of the frame as the manager sets it: Normal or Iconic.
wm_state() { xprop -id "$frame" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p'; }
title_is() { [ "$(xdotool getwindowname "$frame" 2>/dev/null)" = "$1" ]; }

# --- minimized by the manager ----------------------------------------------------------------
xdotool windowminimize "$frame"
iconic() { [ "$(wm_state)" = Iconic ]; }
normal() { [ "$(wm_state)" = Normal ]; }
wait_for iconic || fail "the manager did not minimize the frame (state $(wm_state))"
wait_for title_is "ZELK - Ann Lee" || fail "minimized caption is '$(xdotool getwindowname "$frame")'"
keep_screenshot minimized

# --- restored from outside (a task bar would do the same) ------------------------------------
wmctrl -i -a "$frame"
wait_for normal || fail "the frame was not restored (state $(wm_state))"
wait_for title_is "Telvane - Ann Lee" || fail "restored caption is '$(xdotool getwindowname "$frame")'"
# The sheet takes the keys again: Alt+H opens its Help menu, Escape closes it.
expect_focus "$frame" "the restored frame"
shown_windows() { windows_of "$ANN_PID" | wc -l; }
before=$(shown_windows)
more_windows() { [ "$(shown_windows)" -gt "$before" ]; }
same_windows() { [ "$(shown_windows)" -eq "$before" ]; }
xdotool key --delay 30 alt+h
wait_for more_windows || fail "Alt+H opened no menu after the restore"
keep_screenshot restored
xdotool key Escape
wait_for same_windows || fail "Escape did not close the menu"

# --- closed by the manager (WM_DELETE_WINDOW) ------------------------------------------------
wmctrl -i -c "$frame"
expect_exit "$ANN_PID" 0 "the client closed by the window manager"
echo ok
