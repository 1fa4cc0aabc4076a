#!/usr/bin/env bash
# A client whose keyboard went to another program sleeps. The client has no timer of its own
# (NewMessageDelayTime=0); its sleeps are counted as the kernel counts them (voluntary context
# switches: each wake-up from the loop's poll is one). With the focus in its From field the
# caret's blink wakes it; with the focus in another program's window (xlogo) nothing does, for
# 10 seconds. When the keyboard comes back, so does the focus: typing goes into the From field.
set -euo pipefail

source "$(dirname "$0")/lib/x11.bash"

install_office
printf '[Telvane]\nNewMessageDelayTime=0\n' >"$TELVANE_WINDIR/ZELK.INI"
start_xvfb 1024x768x24
start_program ann zelk "Ann Lee"
ANN_PID=$PROGRAM_PID
frame=$(window "Telvane - Ann Lee") || true
[ -n "$frame" ] || fail "the client's frame is not shown"

sleeps() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$ANN_PID/status"; }
# The red part (0 to 255) of the caption bar left of the title: 0 in the dark blue of the window
# that takes the keys, 255 in the white of one that does not.
caption_red() { xwd -id "$frame" -silent | convert xwd:- -format '%[fx:int(255*p{40,8}.r+0.5)]' info:; }
caption_active() { [ "$(caption_red)" -eq 0 ]; }
caption_inactive() { [ "$(caption_red)" -eq 255 ]; }
# Dark pixels (text) in the From field: 246 x 16 pixels at (75, 130) of the frame.
from_ink() {
  xwd -id "$frame" -silent | convert xwd:- -crop 240x16+77+130 +repage -threshold 30% -negate \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}

read -r fx fy < <(xwininfo -id "$frame" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
click_at $((fx + 175)) $((fy + 138))
wait_for caption_active || fail "the client's caption is not active"

# Focused: the caret blinks about twice a second.
before=$(sleeps)
sleep 3
focused=$(($(sleeps) - before))
[ "$focused" -ge 3 ] || fail "only $focused wake-ups in 3 s with a blinking caret: the count does not see them"

# Away: the keyboard goes to another program's window.
xlogo -geometry 120x120+880+20 >"$WORK/xlogo.out" 2>&1 &
PIDS+=("$!")
other=$(timeout 10 xdotool search --sync --onlyvisible --class xlogo | head -n1) || true
[ -n "$other" ] || fail "xlogo shows no window"
xdotool windowfocus --sync "$other"
wait_for caption_inactive || fail "the client's caption stays active while xlogo has the keyboard"
keep_screenshot away
before=$(sleeps)
sleep 10
away=$(($(sleeps) - before))
[ "$away" -eq 0 ] || fail "$away wake-ups in 10 s while another program had the keyboard"

# Back: the focus is in the From field again.
[ "$(from_ink)" -eq 0 ] || fail "the From field is not empty before typing"
xdotool windowfocus --sync "$frame"
wait_for caption_active || fail "the client's caption is not active again"
xdotool type --delay 20 "Dana"
has_ink() { [ "$(from_ink)" -gt 20 ]; }
wait_for has_ink || fail "typing after the keyboard came back did not reach the From field"
keep_screenshot back
echo "wake-ups: $focused in 3 s focused, $away in 10 s away"
