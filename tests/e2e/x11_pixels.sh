#!/usr/bin/env bash
# The window shows the program's pixels exactly, at each scale and screen depth: a frame of pure
# red holding a child window of pure blue, pixel for pixel at their edges, and after a click only
# the child painted again in yellow, in its place. Red against blue catches colour channels taken
# in the wrong order, the edges a rectangle sent unscaled or from the wrong place.
source "$(dirname "$0")/lib/x11.bash"

RED="srgb(255,0,0)" BLUE="srgb(0,0,255)" YELLOW="srgb(255,255,0)"

# colours SHOT X,Y...: the colours of those pixels of the screenshot, one a line.
colours() {
  local shot=$1 format="" point
  shift
  for point in "$@"; do format+="%[pixel:p{$point}]\n"; done
  convert "$shot" -format "$format" info:
}

# swatch_is COLOUR: whether the swatch's inside corners have that colour and the frame's pixels
# just beside them (left, below, right) are red; SEEN holds what the screen showed. The swatch's
# edges l, t, r, b are in device pixels.
swatch_is() {
  local shot=$WORK/shot.png
  screenshot "$shot"
  SEEN=$(colours "$shot" "$l,$t" "$((r - 1)),$((b - 1))" "$((l - 1)),$t" "$((r - 1)),$b" "$r,$((b - 1))" | tr '\n' ' ')
  [ "$SEEN" = "$1 $1 $RED $RED $RED " ]
}

for setup in "1024x768x24 1" "1600x1200x24 2" "1024x768x16 1"; do
  read -r screen scale <<<"$setup"
  name="demo-${screen##*x}-$scale"
  start_xvfb "$screen"
  TELVANE_SCALE=$scale start_demo "$name" --swatches
  read -r l t r b <<<"$(field "$name" swatch)"
  [ -n "$b" ] || fail "$name: no swatch"
  l=$((l * scale)) t=$((t * scale)) r=$((r * scale)) b=$((b * scale))
  wait_for swatch_is "$BLUE" || fail "$name: not a blue swatch in red: $SEEN"
  click_at $(((l + r) / 2)) $(((t + b) / 2))
  wait_line "$name" '^swatch painted yellow'
  wait_for swatch_is "$YELLOW" || fail "$name: not a yellow swatch in red after the click: $SEEN"
  keep_screenshot "$name"
  kill "$DEMO_PID" "$XVFB_PID"
  wait "$DEMO_PID" "$XVFB_PID" 2>/dev/null || true
done
echo ok
