#!/usr/bin/env bash
# Moving the client's window. Without a window manager the layer moves it: a drag of its caption
# bar takes the window along, and the system menu's Move moves it by the arrow keys (Enter keeps
# the place, Escape puts the window back). Under a window manager (openbox) the manager does
# both, and the client follows: a click on a button at the window's new place reaches it.
set -euo pipefail

source "$(dirname "$0")/lib/x11.bash"

install_office
start_xvfb 1024x768x24
start_program ann zelk "Ann Lee"
frame=$(window "Telvane - Ann Lee") || true
[ -n "$frame" ] || fail "the client's frame is not shown"

# position: "X Y" of the frame on the screen.
position() { xwininfo -id "$frame" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}'; }
at() { [ "$(position)" = "$1 $2" ]; }
read -r x0 y0 <<<"$(position)"
width=$(xwininfo -id "$frame" | awk '/^  Width/ {print $NF}')

# --- a drag of the caption bar, no window manager --------------------------------------------
cx=$((x0 + width / 2))
cy=$((y0 + 9))
xdotool mousemove --sync "$cx" "$cy" mousedown 1
xdotool mousemove --sync $((cx + 60)) $((cy + 40))
xdotool mousemove --sync $((cx + 150)) $((cy + 100))
xdotool mouseup 1
wait_for at $((x0 + 150)) $((y0 + 100)) || fail "the drag left the frame at $(position), not $((x0 + 150)) $((y0 + 100))"
keep_screenshot dragged

# --- Move from the system menu, by the keyboard ----------------------------------------------
read -r x1 y1 <<<"$(position)"
xdotool key alt+space
menu_open() { [ -n "$(xdotool search --onlyvisible --class MenuPopup 2>/dev/null)" ]; }
wait_for menu_open || fail "Alt+Space opened no system menu"
xdotool key m
menu_closed() { ! menu_open; }
wait_for menu_closed || fail "M did not choose Move"
xdotool key Right Right Right Down Down
wait_for at $((x1 + 24)) $((y1 + 16)) || fail "the arrows left the frame at $(position)"
xdotool key Return
keep_screenshot keyboard-moved
# Escape ends a move where it began.
xdotool key alt+space
wait_for menu_open || fail "the system menu did not open again"
xdotool key m
wait_for menu_closed || fail "M did not choose Move again"
xdotool key Left Left Up
wait_for at $((x1 + 8)) $((y1 + 8)) || fail "the arrows left the frame at $(position)"
xdotool key Escape
wait_for at $((x1 + 24)) $((y1 + 16)) || fail "Escape left the frame at $(position)"

# --- under a window manager ------------------------------------------------------------------
openbox --sm-disable >"$WORK/openbox.out" 2>&1 &
PIDS+=("$!")
manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for manager_running || fail "openbox did not start"
managed() { xprop -id "$frame" WM_STATE 2>/dev/null | grep -q 'window state: Normal'; }
wait_for managed || fail "openbox did not take the frame over"
read -r x2 y2 <<<"$(position)"
cx=$((x2 + width / 2))
cy=$((y2 + 9))
xdotool mousemove --sync "$cx" "$cy" mousedown 1
# The manager moves the frame on the motions after it took the pointer over from the client;
# the pointer goes on stirring at the drag's end until it has.
stirred_to_end() {
  xdotool mousemove --sync $((cx - 101)) $((cy - 60))
  xdotool mousemove --sync $((cx - 100)) $((cy - 60))
  at $((x2 - 100)) $((y2 - 60))
}
wait_for stirred_to_end || fail "the manager's drag left the frame at $(position)"
xdotool mouseup 1
# The client knows where the manager put it: a click on its Help button opens the Help menu.
help_x=$((x2 - 100 + width - 45))
help_y=$((y2 - 60 + 20 + 25))
click_at "$help_x" "$help_y"
wait_for menu_open || fail "a click on the moved frame's Help button opened nothing"
keep_screenshot manager-moved
xdotool key Escape
wait_for menu_closed || fail "the Help menu stayed open"
echo ok
