#!/usr/bin/env bash
# The installed client on a real X server: a message typed into the sheet with the keyboard and
# sent with Alt+S becomes one message file in the addressee's folder holding what was typed; the
# monitor hears of it, and the sheet is blank again for the next call. A client started with
# "/m " ends on Alt+X.
set -euo pipefail

source "$(dirname "$0")/lib/x11.bash"

install_office
start_xvfb

start_program zmonitor zmonitor
MONITOR_PID=$PROGRAM_PID
wait_line zmonitor '^zmonitor: watching'

start_ann

window_count() { windows_of "$ZELK_PID" | wc -l; }
box_open() { [ "$(window_count)" -gt 1 ]; }
box_closed() { [ "$(window_count)" -le 1 ]; }
messages_in() { find "$PHONE/$1" -maxdepth 1 -name '*.MSG' | sort; }
message_count() { messages_in "$1" | grep -c . || true; }
has_messages() { [ "$(message_count "$1")" -ge "$2" ]; }
no_message_for_bob() { [ "$(message_count USER0002)" -eq 0 ]; }

# --- the form, filled in from the keyboard ---------------------------------------------------
# The To box has the focus; its first letter picks the user. Enter in To and From, and Tab, go
# on along the sheet: From, Of, Phone, the type box (first letter again), the message and
# Operator, whose text Tab selects so that typing replaces it. Delete is the sheet's command and
# never deletes a character of a field.
keys b Return
typed "Jane Roe"
keys Home Delete
typed "Ms "
keys Return
typed "Café Roe & Sons"
keys Tab
typed "555-0100"
keys Tab u Tab
typed "Call back before five."
keys Tab
typed "Carl"
keep_screenshot filled

# --- Send: the notice closes by itself, then the message is written --------------------------
keys alt+s
wait_for box_open || fail "Alt+S showed no notice"
keep_screenshot notice
# The file is written only once the notice has gone: no file at any look while it is shown.
during box_open no_message_for_bob "the message was written while the notice was still shown" ||
  fail "the notice did not close by itself"
wait_for has_messages USER0002 1 || fail "no message file in USER0002"
keep_screenshot sent

# Exactly one message of one record, named from the local time of sending, and nothing else.
[ "$(message_count USER0002)" -eq 1 ] || fail "USER0002 holds $(message_count USER0002) messages"
message=$(messages_in USER0002)
[ "$(stat -c %s "$message")" -eq 512 ] || fail "the message file has $(stat -c %s "$message") bytes"
name=$(basename "$message")
[[ $name =~ ^[0-9]{3}[01][0-9A-F]{4}\.MSG$ ]] || fail "message file name $name"
[ "$(ls -A "$PHONE/USER0002" | sort | tr '\n' ' ')" = "$name USER " ] ||
  fail "USER0002 holds: $(ls -A "$PHONE/USER0002")"
for folder in USER0001 USER0003 USER0004 USER0005; do
  [ "$(message_count $folder)" -eq 0 ] || fail "$folder got a message"
done

# The record holds what was typed, the date and time of sending and the type centred in capitals.
dump_message "$message" >"$WORK/message.txt" || fail "the message file cannot be read"
field_of() { sed -n "s/^$1: //p" "$WORK/message.txt"; }
expect_field() {
  [ "$(field_of "$1")" = "$2" ] || fail "$1 is '$(field_of "$1")', expected '$2'"
}
expect_field Mark 0
expect_field To "Bob Adams"
expect_field From "Ms Jane Roe"   # typed at the start; Delete took no "J"
expect_field Of 'Caf\xE9 Roe & Sons'   # stored in the office's code page, Windows-1252
expect_field Phone "555-0100"
expect_field Type "      URGENT"
expect_field Message "Call back before five."
expect_field Operator "Carl"

# Date and time in the record's forms ("12/13/26", "9:05pm"), as of the file's writing or the
# minute before it.
written=$(stat -c %Y "$message")
date_text() { date -d "@$1" +%-m/%-d/%y; }
time_text() { date -d "@$1" +%-I:%M%P; }
[ "$(field_of Date)" = "$(date_text "$written")" ] ||
  [ "$(field_of Date)" = "$(date_text $((written - 60)))" ] ||
  fail "Date is '$(field_of Date)'"
[ "$(field_of Time)" = "$(time_text "$written")" ] ||
  [ "$(field_of Time)" = "$(time_text $((written - 60)))" ] ||
  fail "Time is '$(field_of Time)'"
day=$((10#$(date -d "@$written" +%j) - 1))
[ "${name:0:3}" = "$(printf %03d "$day")" ] || fail "message file $name is not named for day $day"

# The monitor was told.
wait_line zmonitor ' 275 \(0x0113\) WM_TIMER wParam=0 lParam=0$'

# --- the sheet is blank again ----------------------------------------------------------------
# With five users nothing is selected in To, so Send only opens its list (Escape closes it).
keys alt+s
wait_for box_open || fail "Send without an addressee did not open the To list"
keep_screenshot no-addressee
keys Escape
wait_for box_closed || fail "Escape did not close the To list"

# Carol Diaz picked and sent at once: every other field is as the reset left it, the operator
# is the home user again, and the type is the first one. A key press closes the notice early.
keys c alt+s
wait_for box_open || fail "the second Send showed no notice"
keys space
wait_for box_closed || fail "a key press did not close the notice"
wait_for has_messages USER0003 1 || fail "no message file in USER0003"
dump_message "$(messages_in USER0003)" >"$WORK/message.txt" || fail "the second message cannot be read"
expect_field To "Carol Diaz"
expect_field From ""
expect_field Of ""
expect_field Phone ""
expect_field Type "   PLEASE CALL"
expect_field Message ""
expect_field Operator "Ann Lee"
[ "$(message_count USER0003)" -eq 1 ] || fail "USER0003 holds $(message_count USER0003) messages"
[ "$(message_count USER0002)" -eq 1 ] || fail "the second Send wrote to USER0002 too"
wait_count zmonitor ' WM_TIMER ' 2

# --- Alt+X ends a client started with "/m " --------------------------------------------------
keys alt+x
expect_exit "$ZELK_PID" 0 "zelk"
if ended "$MONITOR_PID"; then fail "zmonitor ended with the client"; fi
echo ok
