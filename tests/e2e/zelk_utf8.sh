#!/usr/bin/env bash
# UTF-8 at the edges, on a real X server: programs installed in a folder whose name is not ASCII;
# `zelk "Zoë Müller"` (UTF-8 on the command line) finds her in ZELK.DAT (Windows-1252) and the X
# window's title names her in UTF-8. Typed é ü ß € Œ reach the message file in 1252, while Ł,
# which 1252 lacks, is refused; a failure shows the folder's path. ZELK.INI written by hand in
# UTF-8 names the user of a client started without a name. zdemo-office --dump takes a glob.
set -euo pipefail

source "$(dirname "$0")/lib/x11.bash"

export PHONE="$WORK/B$(printf '\xc3\xbc')ro Zo$(printf '\xc3\xab')"
cmake --install "$BUILD" --prefix "$PHONE" >"$WORK/install.log" 2>&1 || fail "install: $(cat "$WORK/install.log")"

# user_record NAME ID: one record of ZELK.DAT; NAME in printf's escapes of Windows-1252 bytes.
user_record() {
  local name length
  name=$(printf "$1")
  length=$(printf %s "$name" | LC_ALL=C wc -c)
  printf %s "$name"
  printf "%$((28 - length))s" ''
  printf "\\0\\0\\x$(printf %02x $(($2 & 255)))\\x$(printf %02x $(($2 >> 8)))"
}
{ user_record 'Zo\xeb M\xfcller' 1; user_record 'J\xfcrgen Gro\xdf' 2; } >"$PHONE/ZELK.DAT"
mkdir "$PHONE/USER0001"   # Jürgen has no folder: sending to him fails and names the path
start_xvfb

start_program zelk zelk "Zoë Müller"
ZELK_PID=$PROGRAM_PID
frame=$(window "Telvane - Zoë Müller") || true
[ -n "$frame" ] || fail "no frame titled 'Telvane - Zoë Müller'"
[ "$(property "$frame" _NET_WM_NAME)" = '"Telvane - Zoë Müller"' ] ||
  fail "the title is $(property "$frame" _NET_WM_NAME)"
focus "$frame" "the client's frame"

typed() {
  keys_for "$1"
  xdotool type --delay 30 "$1"
}
window_count() { windows_of "$ZELK_PID" | wc -l; }
windows_are() { [ "$(window_count)" -eq "$1" ]; }
messages() { find "$PHONE/USER0001" -name '*.MSG' | sort; }
message_count() { messages | grep -c . || true; }
has_messages() { [ "$(message_count)" -ge "$1" ]; }

# --- typed text: what 1252 holds arrives, what it lacks is refused ----------------------------
# The To box has the focus; Enter moves on to From.
keys z Return
typed "Łukasz Groß"
keys Tab
typed "Renée & Œuvres"
keys Tab Tab Tab
typed "€ 5 für Zoë"
keys alt+s
wait_for has_messages 1 || fail "no message file in USER0001"
dump_message "$(messages)" >"$WORK/message.txt" || fail "the message file cannot be read"
field_of() { sed -n "s/^$1: //p" "$WORK/message.txt"; }
expect_field() { [ "$(field_of "$1")" = "$2" ] || fail "$1 is '$(field_of "$1")', expected '$2'"; }
expect_field To 'Zo\xEB M\xFCller'
expect_field From 'ukasz Gro\xDF'
expect_field Of 'Ren\xE9e & \x8Cuvres'
expect_field Message '\x80 5 f\xFCr Zo\xEB'
expect_field Operator 'Zo\xEB M\xFCller'

# --- a failure names the folder as the desktop spells it ---------------------------------------
wait_for windows_are 1 || fail "the notice of the first message stayed"
keys j alt+s
wait_for windows_are 2 || fail "sending to Jürgen showed nothing"
# The passing notice goes by itself, and the box that names the path comes.
boxes_but() { windows_of "$ZELK_PID" | grep -vx -e "$frame" -e "$1" | grep -q .; }
notice=$(windows_of "$ZELK_PID" | grep -vx "$frame" | head -n1)
wait_for boxes_but "$notice" || fail "sending to Jürgen showed no failure"
keep_screenshot failure   # "Unable to create message file" and .../Büro Zoë/USER0002/...
keys Return
wait_for windows_are 1 || fail "Ok did not close the failure"

# --- README's dump of a folder's messages --------------------------------------------------------
keys z alt+s
wait_for has_messages 2 || fail "the second message to Zoë was not written"
"$BUILD/tools/zdemo-office" --dump "$PHONE"/USER0001/*.MSG >"$WORK/dump.txt" || fail "--dump with a glob failed"
[ "$(grep -c '^==> ' "$WORK/dump.txt")" -eq 2 ] || fail "--dump did not show both files: $(cat "$WORK/dump.txt")"

kill -TERM "$ZELK_PID"
expect_exit "$ZELK_PID" 0 "zelk"

# --- ZELK.INI by hand, in UTF-8 ----------------------------------------------------------------
printf '[Telvane]\nUserName=Jürgen Groß\n' >"$TELVANE_WINDIR/ZELK.INI"
start_program zelk2 zelk
frame=$(window "Telvane - Jürgen Groß") || true
[ -n "$frame" ] || fail "ZELK.INI in UTF-8 did not name Jürgen Groß"
kill -TERM "$PROGRAM_PID"
expect_exit "$PROGRAM_PID" 0 "the client of ZELK.INI's user"
echo ok
