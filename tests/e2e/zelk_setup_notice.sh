#!/usr/bin/env bash
# The setup program and a running client on one X server: a user and a message type that the
# setup program adds and saves reach the client's lists at once, through the change notices, and
# a message can be sent to the new user with the new type. The monitor hears of the new user.
set -euo pipefail

source "$(dirname "$0")/lib/x11.bash"

install_office
start_xvfb

start_program zmonitor zmonitor
wait_line zmonitor '^zmonitor: watching'
start_program zelk zelk "/m Ann Lee"
ZELK_PID=$PROGRAM_PID
client=$(window "Telvane - Ann Lee") || true
[ -n "$client" ] || fail "the client's frame is not shown"
start_program zsetup zsetup
SETUP_PID=$PROGRAM_PID
setup=$(window "Telvane - Setup") || true
[ -n "$setup" ] || fail "the setup window is not shown"

window_count() { windows_of "$1" | wc -l; }
dialog_open() { [ "$(window_count "$1")" -gt 1 ]; }
dialog_closed() { [ "$(window_count "$1")" -le 1 ]; }
holds() { LC_ALL=C grep -aq -- "$2" "$PHONE/$1"; }

# add TEXT: Alt+A opens the setup program's edit dialog for the list shown; Enter confirms.
add() {
  keys alt+a
  wait_for dialog_open "$SETUP_PID" || fail "Alt+A opened no dialog"
  typed "$1"
  keys Return
  wait_for dialog_closed "$SETUP_PID" || fail "the dialog for '$1' did not close"
}

# --- the setup program adds Fay Green and the type Fax Received, and saves both ---------------
focus "$setup" "the setup window"
add "Fay Green"
keys alt+s
wait_for holds ZELK.DAT "Fay Green" || fail "ZELK.DAT was not saved with Fay Green"
wait_line zmonitor ' 1025 \(0x0401\) WM_USER\+1 '
keys alt+t
add "Fax Received"
keys alt+s
wait_for holds ZMSGTYPE.DAT "Fax Received" || fail "ZMSGTYPE.DAT was not saved with Fax Received"
keys alt+x
expect_exit "$SETUP_PID" 0 "zsetup, left with Alt+X,"
# The setup program gives the new user the lowest free id, 0, and makes her folder.
[ -f "$PHONE/USER0000/USER" ] || fail "no folder with a user file for Fay Green"

# --- the client, told of both changes, offers her and the type --------------------------------
# The setup program posted both notices to the client before it ended, and the client's loop
# takes posted messages before input: the keys below reach lists that are already reloaded.
# To: the only name with F; four Tabs to the type box: the only type with F.
focus "$client" "the client's frame"
keys f Tab Tab Tab Tab f alt+s
wait_for dialog_open "$ZELK_PID" || fail "Alt+S showed no notice"
keys space
wait_for dialog_closed "$ZELK_PID" || fail "the notice did not close at a key press"
message_in_folder() { compgen -G "$PHONE/USER0000/*.MSG" >/dev/null; }
wait_for message_in_folder || fail "no message for Fay Green in USER0000"
dump_message "$(compgen -G "$PHONE/USER0000/*.MSG" | head -n1)" >"$WORK/message.txt"
grep -qx 'To: Fay Green' "$WORK/message.txt" || fail "the message is not to Fay Green: $(cat "$WORK/message.txt")"
grep -qx 'Type:    FAX RECEIVED' "$WORK/message.txt" || fail "the message type: $(grep '^Type' "$WORK/message.txt")"
keep_screenshot sent-to-new-user

keys alt+x
expect_exit "$ZELK_PID" 0 "zelk"
echo ok
