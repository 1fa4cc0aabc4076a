#!/usr/bin/env bash
# Reading on a real X server: messages sent by Bob's client are announced in Ann's (the notice
# comes and goes with the count), read there with the keyboard and the mouse, one erased and one
# kept, and the files checked afterwards. Then signing in as another user: refused with a wrong
# password, accepted with the right one typed in mixed case, and a password changed with New.
set -euo pipefail

source "$(dirname "$0")/lib/x11.bash"

install_office
start_xvfb
# Checks every two seconds, on this machine.
printf '[Telvane]\nNewMessageDelayTime=2\n' >"$TELVANE_WINDIR/ZELK.INI"

messages_in() { find "$PHONE/$1" -maxdepth 1 -name '*.MSG'; }
message_count() { messages_in "$1" | grep -c . || true; }
has_messages() { [ "$(message_count "$1")" -ge "$2" ]; }
windows() { windows_of "$1" | wc -l; }
shows_more_than_frame() { [ "$(windows "$1")" -gt 1 ]; }
shows_only_frame() { [ "$(windows "$1")" -le 1 ]; }
shows() { [ "$(windows "$1")" -eq "$2" ]; }
no_dialog() { ! titled "Select A User"; }
# The window of a process that is not its frame (its box or dialog).
box_of() { windows_of "$1" | grep -vx "$2" | head -n1; }
# answer PID FRAME KEY: the process's box or dialog takes KEY, and goes.
answer() {
  wait_for shows_more_than_frame "$1" || fail "no box or dialog of process $1"
  focus "$(box_of "$1" "$2")"
  keys "$3"
  wait_for shows_only_frame "$1" || fail "the box or dialog of process $1 stayed after $3"
}
# scrambled_header TEXT: the user file header that holds TEXT as its password (at most 7
# characters), as printf escapes: byte i is XORed with i.
scrambled_header() {
  local text=$1 i code out=""
  for i in 0 1 2 3 4 5 6 7; do
    code=0
    [ "$i" -lt "${#text}" ] && code=$(printf '%d' "'${text:$i:1}")
    out+=$(printf '\\%03o' $((code ^ i)))
  done
  printf '%s' "$out"
}
header_of() { head -c 8 "$1" | od -An -tx1 | tr -d ' \n'; }

start_program zmonitor zmonitor
wait_line zmonitor '^zmonitor: watching'
start_program ann zelk "Ann Lee"
ANN_PID=$PROGRAM_PID
ann_frame=$(window "Telvane - Ann Lee") || true
[ -n "$ann_frame" ] || fail "Ann's client is not shown"
start_program bob zelk "/m Bob Adams"
BOB_PID=$PROGRAM_PID
bob_frame=$(window "Telvane - Bob Adams") || true
[ -n "$bob_frame" ] || fail "Bob's client is not shown"

# send FROM: Bob sends Ann a message from FROM; the passing notice closes by itself.
send() {
  focus "$bob_frame"
  keys a Return
  typed "$1"
  keys alt+s
  wait_for has_messages USER0001 "$2" || fail "Bob's message from $1 did not arrive"
  wait_for shows_only_frame "$BOB_PID" || fail "Bob's sending notice stayed"
}

# --- announced: one message, then the total of two ------------------------------------------
send "Jane Roe" 1
wait_for shows_more_than_frame "$ANN_PID" || fail "Ann's client did not announce the message"
keep_screenshot notice-1
answer "$ANN_PID" "$ann_frame" Escape   # Cancel: the message stays new
[ "$(message_count USER0001)" -eq 1 ] || fail "Cancel changed Ann's folder"
send "Max Poe" 2
kill -TERM "$BOB_PID"   # Ann's next notice may take the keyboard at any moment: no keys to Bob
expect_exit "$BOB_PID" 0 "Bob's client"

wait_for shows_more_than_frame "$ANN_PID" || fail "Ann's client did not announce the second message"
keep_screenshot notice-2
# The first message that reading shows is the first the folder lists.
first=$(ls -U "$PHONE/USER0001" | grep '\.MSG$' | head -n1)
first_from=$(dump_message "$PHONE/USER0001/$first" | sed -n 's/^From: //p')

# --- read with the keyboard: Read on the notice, then OK in the sign-in dialog ----------------
focus "$(box_of "$ANN_PID" "$ann_frame")"
keys Return
wait_for titled "Select A User" || fail "Read opened no sign-in dialog"
keep_screenshot sign-in
answer "$ANN_PID" "$ann_frame" Return
keep_screenshot reading-1

# --- the mouse on the position bar's right arrow shows the second; Delete marks it ------------
# The sheet starts 1 pixel right of and 20 below the frame's corner; the bar is 175,134 dialog
# units from the sheet's corner and 30 x 20 units large, 2 pixels a unit.
eval "$(xdotool getwindowgeometry --shell "$ann_frame")"   # X, Y
click_at $((X + 1 + 350 + 60 - 6)) $((Y + 20 + 268 + 20))
focus "$ann_frame"
keys Delete
keep_screenshot reading-2-marked
keys alt+e   # Edit: reading ends
wait_for test ! -e "$PHONE/USER0001/$first" || fail "the message shown first is still new"

# --- the files: the first kept, the second erased, the monitor told --------------------------
[ "$(message_count USER0001)" -eq 0 ] || fail "USER0001 still holds $(message_count USER0001) message files"
"$BUILD/tools/zdemo-office" --kept "$PHONE/USER0001/USER" >"$WORK/kept.txt" || fail "the user file cannot be read"
[ "$(grep -c '^Mark: ' "$WORK/kept.txt")" -eq 1 ] || fail "the user file holds: $(cat "$WORK/kept.txt")"
grep -qx "From: $first_from" "$WORK/kept.txt" || fail "kept is not $first_from: $(cat "$WORK/kept.txt")"
grep -qx 'Mark: 0' "$WORK/kept.txt" || fail "the kept message's mark word is not 0"
[ "$(stat -c %s "$PHONE/USER0001/USER")" -eq $((8 + 512)) ] || fail "the user file has the wrong length"
[ ! -e "$PHONE/USER0001/USER.NEW" ] || fail "USER.NEW was left behind"
wait_count zmonitor ' WM_TIMER ' 3   # two sends and the end of reading

# --- signing in as Carol Diaz, whose password is SECRET ---------------------------------------
printf "$(scrambled_header SECRET)" | dd of="$PHONE/USER0003/USER" conv=notrunc status=none
focus "$ann_frame"
keys alt+r   # signed in already: reads at once; nothing new for Ann
answer "$ANN_PID" "$ann_frame" space   # "You have no new phone messages, Ann"
keys alt+u
wait_for shows_more_than_frame "$ANN_PID" || fail "User opened no sign-in dialog"
focus "$(box_of "$ANN_PID" "$ann_frame")"
keys c Tab
typed "Secrets"
keys Return
wait_for shows "$ANN_PID" 3 || fail "a wrong password was not refused"
keep_screenshot wrong-password
keys Return   # Ok on "Password is incorrect"; the dialog stays, with the password field
wait_for shows "$ANN_PID" 2 || fail "the sign-in dialog did not stay open"
focus "$(box_of "$ANN_PID" "$ann_frame")"
keys Home shift+End BackSpace
typed "SeCrEt"
keys Return
wait_for titled "Telvane - Carol Diaz" || fail "Carol's messages are not shown"
wait_for no_dialog || fail "the sign-in dialog stayed"
answer "$ANN_PID" "$ann_frame" space   # "You have no new phone messages, Carol"

# --- a new password with New ------------------------------------------------------------------
keys alt+u
wait_for shows_more_than_frame "$ANN_PID" || fail "User opened no sign-in dialog the second time"
focus "$(box_of "$ANN_PID" "$ann_frame")"
keys c Tab
typed "secret"
keys Tab Tab Tab space   # OK, Cancel, New: pressed
typed "Opened"
keep_screenshot new-password
keys Return
wait_for no_dialog || fail "the sign-in dialog stayed after the new password"
answer "$ANN_PID" "$ann_frame" space   # "You have no new phone messages, Carol"
[ "$(header_of "$PHONE/USER0003/USER")" = "$(printf "$(scrambled_header OPENED)" | od -An -tx1 | tr -d ' \n')" ] ||
  fail "Carol's password header is $(header_of "$PHONE/USER0003/USER")"
focus "$ann_frame"
keys alt+e
wait_for titled "Telvane - Ann Lee" || fail "Edit did not give the client back to Ann"
echo ok
