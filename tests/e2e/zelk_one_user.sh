#!/usr/bin/env bash
# One client per user on a machine: while a client serves Ann Lee, a second client for her shows
# only a message box and ends when it is answered, while a client for Bob Adams starts. Closing a
# client frees its user for the next one; Exit without "/m " only minimizes a client.
set -euo pipefail

source "$(dirname "$0")/lib/x11.bash"

install_office
start_xvfb

frames() { xdotool search --onlyvisible --name "^Telvane - $1\$" 2>/dev/null | wc -l; }
# The red part (0 to 255) of a frame's caption bar left of its title: 0 in the dark blue of the
# window that takes the keys, 255 in the white of one that does not.
caption_red() { xwd -id "$1" -silent | convert xwd:- -format '%[fx:int(255*p{40,8}.r+0.5)]' info:; }
caption_active() { [ "$(caption_red "$1")" -eq 0 ]; }
caption_inactive() { [ "$(caption_red "$1")" -eq 255 ]; }
no_frame() { [ "$(frames "$1")" -eq 0 ]; }

# --- the first client for Ann Lee --------------------------------------------------------------
start_program ann zelk "Ann Lee"
ANN_PID=$PROGRAM_PID
ann_frame=$(window "Telvane - Ann Lee") || true
[ -n "$ann_frame" ] || fail "the first client's frame is not shown"
wait_for caption_active "$ann_frame" || fail "the first client's caption is not active at start"

# --- a second client for her is refused --------------------------------------------------------
start_program ann2 zelk "Ann Lee"
SECOND_PID=$PROGRAM_PID
second_shows_box() { [ "$(windows_of "$SECOND_PID" | wc -l)" -ge 1 ]; }
wait_for second_shows_box || fail "the second client for Ann Lee shows nothing"
box=$(windows_of "$SECOND_PID" | head -n1)
[ "$(windows_of "$SECOND_PID" | wc -l)" -eq 1 ] || fail "the second client shows more than its box"
[ "$(xdotool getwindowname "$box")" != "Telvane - Ann Lee" ] || fail "the second client shows a frame"
read -r box_width box_height < <(xdotool getwindowgeometry "$box" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
[ "$box_width" -lt 500 ] && [ "$box_height" -lt 300 ] ||
  fail "the second client's window is ${box_width}x${box_height}, not a message box"
keep_screenshot refused   # "Ann Lee is already an active ZELK user" with Ok
# The box of the other program has the keyboard, and the first client's caption says so.
wait_for caption_inactive "$ann_frame" ||
  fail "the first client's caption stays active while another program's box has the keyboard"

# Enter answers Ok; the program ends without ever showing a second frame for Ann Lee.
expect_focus "$box" "the refused client's box"
xdotool key Return
second_running() { ! ended "$SECOND_PID"; }
one_frame_at_most() { [ "$(frames "Ann Lee")" -le 1 ]; }
during second_running one_frame_at_most "a second frame for Ann Lee became visible" ||
  fail "the refused client did not end on Enter"
expect_exit "$SECOND_PID" 0 "the refused client"
[ "$(frames "Ann Lee")" -eq 1 ] || fail "the first client's frame is gone"
if ended "$ANN_PID"; then fail "the first client ended with the refused one"; fi

# --- a client for another user starts beside it ------------------------------------------------
start_program bob zelk "Bob Adams"
BOB_PID=$PROGRAM_PID
bob_frame=$(window "Telvane - Bob Adams") || true
[ -n "$bob_frame" ] || fail "the client for Bob Adams is not shown"
keep_screenshot two-clients

# --- closing the first client with Alt+F4 frees Ann Lee ----------------------------------------
focus "$ann_frame" "the first client's frame"
wait_for caption_active "$ann_frame" || fail "the first client's caption is not active again"
xdotool key alt+F4
expect_exit "$ANN_PID" 0 "the first client, closed with Alt+F4,"
wait_for no_frame "Ann Lee" || fail "Ann Lee's frame stayed after Alt+F4"
if ended "$BOB_PID"; then fail "Bob's client ended with Ann's"; fi

# The name on the command line is the start of a listed name in any letter case; the caption
# spells it as the list does.
start_program ann3 zelk "ann"
ANN3_PID=$PROGRAM_PID
frame=$(window "Telvane - Ann Lee") || true
[ -n "$frame" ] || fail "Ann Lee could not start again (as 'ann') after her client was closed"

focus "$frame" "Ann's second client's frame"
xdotool key alt+F4
expect_exit "$ANN3_PID" 0 "Ann's second client, closed with Alt+F4,"

# --- Exit without "/m " only minimizes; the end of the session ends the client ---------------
focus "$bob_frame" "Bob's frame"
xdotool key alt+x
# Without a window manager the minimized client is an icon 64 pixels wide at the bottom left.
minimized() {
  xwininfo -id "$bob_frame" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {exit !(x == 0 && w == 64 && y + h == 768)}'
}
wait_for minimized || fail "Exit did not minimize Bob's client"
keep_screenshot minimized
expect_property "$bob_frame" _NET_WM_NAME '"ZELK - Bob Adams"'
if ended "$BOB_PID"; then fail "Exit ended a client started without /m"; fi
kill -TERM "$BOB_PID"
expect_exit "$BOB_PID" 0 "Bob's client, at the end of the session,"
echo ok
