#!/usr/bin/env bash
# A dialog on a real X server: its window is titled, classed and owned as a desktop expects;
# typing, a check box and a button reach the program; the screen shows the layer's own caption.
source "$(dirname "$0")/lib/x11.bash"
start_xvfb
start_demo demo
wait_line demo '^ready'

dialog=$(window "Demo Dialog")
frame=$(window "Telvane - Ann Lee")
[ -n "$dialog" ] && [ -n "$frame" ] || fail "the windows are not shown"

# What a task bar and a window manager read.
[ "$(xdotool getwindowname "$dialog")" = "Demo Dialog" ] || fail "dialog title"
[ "$(property "$frame" _NET_WM_NAME)" = '"Telvane - Ann Lee"' ] || fail "frame _NET_WM_NAME"
[ "$(property "$frame" WM_CLASS)" = '"demo_dialog", "DemoFrame"' ] || fail "frame WM_CLASS: $(property "$frame" WM_CLASS)"
[ "$(property "$frame" _NET_WM_WINDOW_TYPE)" = "_NET_WM_WINDOW_TYPE_NORMAL" ] || fail "frame type"
[ "$(property "$dialog" _NET_WM_WINDOW_TYPE)" = "_NET_WM_WINDOW_TYPE_DIALOG" ] || fail "dialog type"
xprop -id "$dialog" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$frame")" || fail "dialog not transient for its frame"
[ "$(property "$frame" _NET_WM_PID)" = "$DEMO_PID" ] || fail "_NET_WM_PID"
[ "$(property "$frame" _MOTIF_WM_HINTS)" = "0x2, 0x0, 0x0, 0x0, 0x0" ] || fail "decorations not turned off"

# Typing into the edit field, an accented letter included (1252 inside: é is byte E9).
read -r ex ey <<<"$(field demo "control 101")"
click_at "$ex" "$ey"
typed "Ann é"
wait_line demo $'^edit: Ann \xe9$'
# Shift+digit is still the digit key; Backspace deletes.
xdotool key BackSpace
wait_line demo '^edit: Ann $'

read -r cx cy <<<"$(field demo "control 103")"
click_at "$cx" "$cy"
wait_line demo '^check: 1$'
read -r bx by <<<"$(field demo "control 102")"
click_at "$bx" "$by"
wait_line demo '^clicked: Ann $'

shot=$WORK/shot.png
screenshot "$shot"
keep_screenshot dialog
# The caption bar is the layer's own: the frame's top rows are not the desktop's black.
eval "$(xdotool getwindowgeometry --shell "$frame")"   # X, Y, WIDTH, HEIGHT
colour=$(convert "$shot" -format "%[pixel:p{$((X + WIDTH / 2)),$((Y + 5))}]" info:)
[ "$colour" != "black" ] && [ "$colour" != "srgb(0,0,0)" ] || fail "no caption bar drawn at the top of the frame"
echo ok
