#!/usr/bin/env bash
# Minimizing with the layer's own caption button: the frame leaves the screen and its title and
# icon name, which a task bar shows, become the minimized caption.
source "$(dirname "$0")/lib/x11.bash"
start_xvfb
start_demo demo
wait_line demo '^minimize button'
frame=$(window "Telvane - Ann Lee")
read -r mx my <<<"$(field demo "minimize button")"
click_at "$mx" "$my"
for i in $(seq 200); do
  [ "$(property "$frame" _NET_WM_ICON_NAME)" = '"ZELK - Ann Lee - 3 Messages"' ] && break
  sleep 0.05
done
[ "$(property "$frame" _NET_WM_NAME)" = '"ZELK - Ann Lee - 3 Messages"' ] || fail "minimized title: $(property "$frame" _NET_WM_NAME)"
[ "$(property "$frame" _NET_WM_ICON_NAME)" = '"ZELK - Ann Lee - 3 Messages"' ] || fail "minimized icon name"
[ "$(property "$frame" WM_ICON_NAME)" = '"ZELK - Ann Lee - 3 Messages"' ] || fail "minimized WM_ICON_NAME"
xwininfo -id "$frame" | grep -q 'IsUnMapped' || fail "the minimized frame is still on the screen"
echo ok
