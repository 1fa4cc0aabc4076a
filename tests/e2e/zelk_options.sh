#!/usr/bin/env bash
# The options dialog on a real X server, by keyboard: Alt+H and "Zelk Options" open it over the
# sheet with the workstation's settings; a first letter picks the default user, the seconds and
# the radio buttons are set, and Save writes ZELK.INI (in UTF-8, the old message types gone) and
# takes effect at once: the caption names the new user, and a message sent to her is announced
# within the new period. A client that serves Bob refuses him as another client's default user,
# and the dialog stays open until Cancel.
set -euo pipefail

source "$(dirname "$0")/lib/x11.bash"

install_office
start_xvfb

cat >"$TELVANE_WINDIR/ZELK.INI" <<'EOF'
; this workstation
[User Message Types]
1=Please Call
EOF

start_ann

window_count() { windows_of "$ZELK_PID" | wc -l; }
windows_are() { [ "$(window_count)" -eq "$1" ]; }
setting() { sed -n "s/^$1=//p" "$TELVANE_WINDIR/ZELK.INI"; }

# A window of the client as large as the options dialog (230 x 172 dialog units), not the menu's.
options_open() {
  local w
  for w in $(windows_of "$ZELK_PID"); do
    xdotool getwindowgeometry "$w" | grep -Eq 'Geometry: 46[0-9]x34[0-9]' && return 0
  done
  return 1
}
open_options() {
  keys alt+h
  wait_for windows_are 2 || fail "Alt+H opened no Help menu"
  keys Down Down Down Down Down Down Return
  wait_for options_open || fail "Zelk Options opened no dialog"
  wait_for windows_are 2 || fail "the Help menu stayed with the dialog"
}

# --- the dialog opens with the defaults, and Save takes a new default user at once ----------
open_options
keep_screenshot opened
# Tab order: user list, seconds, Yes, No (immediate response), Yes, No (headings), Save, Cancel.
keys c Tab
typed "5"
keys Tab space Tab Tab Tab space Tab space
wait_for windows_are 1 || fail "Save did not close the dialog"
wait_for titled "Telvane - Carol Diaz" || fail "the caption does not name the new default user"

[ "$(setting UserName)" = "Carol Diaz" ] || fail "UserName is '$(setting UserName)'"
[ "$(setting NewMessageDelayTime)" = "5" ] || fail "NewMessageDelayTime is '$(setting NewMessageDelayTime)'"
[ "$(setting NotifySystemModal)" = "1" ] || fail "NotifySystemModal is '$(setting NotifySystemModal)'"
[ "$(setting SaveMessagesWithHeadings)" = "0" ] || fail "SaveMessagesWithHeadings is '$(setting SaveMessagesWithHeadings)'"
grep -q "User Message Types" "$TELVANE_WINDIR/ZELK.INI" && fail "the old message types are still in ZELK.INI"
grep -q "^; this workstation" "$TELVANE_WINDIR/ZELK.INI" || fail "the comment of ZELK.INI was lost"

# --- another client's user is refused, and nothing is written ---------------------------------
start_program bob zelk "Bob Adams"
BOB_PID=$PROGRAM_PID
bob_frame=$(window "Telvane - Bob Adams") || true
[ -n "$bob_frame" ] || fail "the client for Bob Adams is not shown"

# --- the new interval governs the notice at once ---------------------------------------------
# Bob sends Carol a message: her client, checking every 5 seconds now instead of 30, announces it
# within 10 seconds, system-modal as saved.
focus "$bob_frame" "Bob's frame"
keys c alt+s
WAIT_SECONDS=10 wait_for windows_are 2 || fail "Carol's client announced no new message within 10 seconds"
keep_screenshot notice
keys Escape
wait_for windows_are 1 || fail "Escape did not close the notice"

before=$(cat "$TELVANE_WINDIR/ZELK.INI")
focus "$frame" "Carol's frame"
open_options
keys b
keys Tab Tab Tab Tab Tab Tab space
wait_for windows_are 3 || fail "Save with Bob Adams showed no refusal"
keep_screenshot refused
keys Return
wait_for windows_are 2 || fail "Ok did not close the refusal"
[ "$(cat "$TELVANE_WINDIR/ZELK.INI")" = "$before" ] || fail "the refused save wrote ZELK.INI"
titled "Telvane - Carol Diaz" || fail "the refused save changed the caption"
keys Tab space   # from Save to Cancel
wait_for windows_are 1 || fail "Cancel did not close the dialog"

focus "$frame" "Carol's frame"
keys alt+x
expect_exit "$ZELK_PID" 0 "zelk"
kill -TERM "$BOB_PID"
expect_exit "$BOB_PID" 0 "Bob's client"
echo ok
