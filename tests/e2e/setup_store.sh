#!/usr/bin/env bash
# The installed setup program on a real X server: a user and a message type entered with the
# keyboard are saved into the program directory, which then holds the user directory, the
# message type file and the new user's folder with its empty user file.
set -euo pipefail

source "$(dirname "$0")/lib/x11.bash"

# --- an installed program directory and a private X server ---------------------------------
install_programs
[ -x "$PHONE/zsetup" ] || fail "zsetup is not installed"

start_xvfb

# --- the setup program, started from its directory -------------------------------------------
start_program zsetup zsetup
SETUP_PID=$PROGRAM_PID
frame=$(window "Telvane - Setup") || true
[ -n "$frame" ] || fail "the setup window is not shown"

visible_windows() { xdotool search --onlyvisible --pid "$SETUP_PID" 2>/dev/null | wc -l; }
dialog_open() { [ "$(visible_windows)" -gt 1 ]; }
dialog_closed() { [ "$(visible_windows)" -le 1 ]; }

# Presses keys on the frame, which has the focus.

# add TEXT: Alt+A opens the edit dialog of the list shown; the text is typed and Enter confirms.
add() {
  keys alt+a
  wait_for dialog_open || fail "Alt+A opened no dialog"
  typed "$1"
  keys Return
  wait_for dialog_closed || fail "the dialog for '$1' did not close"
}

focus "$frame" "the setup window"
add "Ann Lee"
keys alt+s
wait_for test -s "$PHONE/ZELK.DAT" || fail "no user directory file after Alt+S"

keys alt+t
add "Please call"
keys alt+s
wait_for test -s "$PHONE/ZMSGTYPE.DAT" || fail "no message type file after Alt+S"

keys alt+x   # both lists saved: leaves without a question
expect_exit "$SETUP_PID" 0 "zsetup, left with Alt+X,"

# --- the store --------------------------------------------------------------------------------
record() { od -An -v -tx1 "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
# "Ann Lee", NUL, zeros to 28 bytes, the reserved word and id 0
users_expected="41 6e 6e 20 4c 65 65$(printf ' 00%.0s' $(seq 25))"
[ "$(record "$PHONE/ZELK.DAT")" = "$users_expected" ] || fail "ZELK.DAT holds: $(record "$PHONE/ZELK.DAT")"
types_expected="50 6c 65 61 73 65 20 63 61 6c 6c$(printf ' 00%.0s' $(seq 21))"
[ "$(record "$PHONE/ZMSGTYPE.DAT")" = "$types_expected" ] || fail "ZMSGTYPE.DAT holds: $(record "$PHONE/ZMSGTYPE.DAT")"
[ -d "$PHONE/USER0000" ] || fail "no folder USER0000"
[ "$(record "$PHONE/USER0000/USER")" = "00 00 00 00 00 00 00 00" ] || fail "USER0000/USER is not the empty user file"
[ ! -e "$PHONE/ZELKDAT.NEW" ] && [ ! -e "$PHONE/ZMSGDAT.NEW" ] || fail "a temporary file was left behind"
echo ok
