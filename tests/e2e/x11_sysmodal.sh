#!/usr/bin/env bash
# A system-modal box keeps every other window on the screen, another program's included, from
# taking a click until it closes.
source "$(dirname "$0")/lib/x11.bash"
start_xvfb
start_demo modal --sysmodal --at 10 10
start_demo other --at 500 10

# The other program takes clicks before the box opens.
read -r ox oy <<<"$(field other "frame client")"
click_at $((ox - 20)) "$oy"
wait_count other '^frame click' 1

read -r bx by <<<"$(field modal "control 102")"
click_at "$bx" "$by"
wait_line modal '^sysmodal open'
box=$(window "System Modal")
[ -n "$box" ] || fail "the system-modal box is not shown"
# The box takes the keyboard once it holds the server's grab of keyboard and pointer.
expect_focus "$box" "the system-modal box"

# While the box is open the click goes nowhere; the keyboard still reaches the box.
click_at "$ox" "$oy"
xdotool key Return
wait_line modal '^sysmodal closed'

# Once it has closed, the next click (20 pixels further right) arrives; had the click during the
# box arrived, it would be the second line, 20 pixels right of the first instead of 40.
click_at $((ox + 20)) "$oy"
wait_count other '^frame click' 2
first=$(grep -a '^frame click' "$WORK/other.out" | sed -n 1p | cut -d' ' -f3)
second=$(grep -a '^frame click' "$WORK/other.out" | sed -n 2p | cut -d' ' -f3)
[ $((second - first)) -eq 40 ] || fail "a click reached the other program while the box was open"
echo ok
