#!/usr/bin/env bash
# Minimizing with the layer's own caption button when no window manager runs: the frame becomes
# an icon at the bottom left of the screen with its minimized title below it, and its title and
# icon name, which a task bar would show, become the minimized caption. A double click on the
# icon restores the frame where it was; so does mapping the minimized window from outside.
source "$(dirname "$0")/lib/x11.bash"
start_xvfb 1024x768x24
start_demo demo
frame=$(window "Telvane - Ann Lee")

# geometry WINDOW: "X Y WIDTH HEIGHT MAPSTATE" as xwininfo reports them.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^  Width/ {w=$NF} /^  Height/ {h=$NF} /Map State/ {m=$NF} END {print x, y, w, h, m}'
}
# pixel X Y: the colour of a screen pixel as "srgb(R,G,B)".
pixel() { xwd -root -silent | convert xwd:- -format "%[pixel:p{$1,$2}]" info:; }
frame_titled() { [ "$(property "$frame" _NET_WM_NAME)" = "\"$1\"" ]; }
where_it_was() { [ "$(geometry "$frame")" = "$fx $fy $fw $fh IsViewable" ]; }
at_bottom_left() {
  read -r x y w h m <<<"$(geometry "$frame")"
  [ "$x" -eq 0 ] && [ $((y + h)) -eq 768 ] && [ "$w" -eq 64 ] && [ "$m" = IsViewable ]
}

read -r fx fy fw fh _ <<<"$(geometry "$frame")"
read -r mx my <<<"$(field demo "minimize button")"
click_at "$mx" "$my"
wait_for frame_titled "ZELK - Ann Lee - 3 Messages" || fail "minimized title: $(property "$frame" _NET_WM_NAME)"
expect_property "$frame" _NET_WM_ICON_NAME '"ZELK - Ann Lee - 3 Messages"'
expect_property "$frame" WM_ICON_NAME '"ZELK - Ann Lee - 3 Messages"'

# The icon: the frame's window, shaped to the icon and its label, in the first slot.
wait_for at_bottom_left || fail "no icon at the bottom left: $(geometry "$frame")"
read -r ix iy iw ih _ <<<"$(geometry "$frame")"
pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }
wait_for pixel_is $((ix + iw / 2)) $((iy + 19)) "srgb(255,255,255)" ||
  fail "the icon's face is not drawn: $(pixel $((ix + iw / 2)) $((iy + 19)))"
wait_for pixel_is $((ix + 2)) $((iy + 2)) "srgb(0,0,0)" || fail "the icon's corner hides the desktop"
keep_screenshot icon

# A double click on the icon restores the frame where it was, with its own caption.
xdotool mousemove --sync $((ix + iw / 2)) $((iy + 19)) click --repeat 2 --delay 80 1
wait_for frame_titled "Telvane - Ann Lee" || fail "restored title: $(property "$frame" _NET_WM_NAME)"
wait_for where_it_was || fail "restored at $(geometry "$frame")"
keep_screenshot restored

# Mapped from outside while minimized: open again.
click_at "$mx" "$my"
wait_for at_bottom_left || fail "no icon after the second minimize"
xdotool windowunmap --sync "$frame"
xdotool windowmap --sync "$frame"
wait_for frame_titled "Telvane - Ann Lee" || fail "a map from outside did not restore: $(property "$frame" _NET_WM_NAME)"
wait_for where_it_was || fail "mapped at $(geometry "$frame")"

# Icons of two programs take two slots side by side.
click_at "$mx" "$my"
wait_for at_bottom_left || fail "no icon after the third minimize"
start_demo other --at 400 10
other_frame=$(xdotool search --all --pid "$DEMO_PID" --name "^Telvane - Ann Lee\$" | head -n1)
read -r ox oy <<<"$(field other "minimize button")"
click_at "$ox" "$oy"
in_second_slot() { read -r x y w h m <<<"$(geometry "$other_frame")"; [ "$x" -eq 64 ] && [ $((y + h)) -eq 768 ]; }
[ -n "$other_frame" ] && wait_for in_second_slot || fail "the other program's icon is at $(geometry "$other_frame")"
keep_screenshot two-icons
echo ok
