#!/usr/bin/env bash
# Text the program copies is the X CLIPBOARD: another X program pastes it, as UTF-8 and as
# Latin-1, with Unix line ends.
source "$(dirname "$0")/lib/x11.bash"
start_xvfb
start_demo demo --copy
read -r ex ey <<<"$(field demo "control 101")"
click_at "$ex" "$ey"
typed "Call Ann at the café"
wait_line demo $'^edit: Call Ann at the caf\xe9$'
read -r bx by <<<"$(field demo "control 102")"
click_at "$bx" "$by"
wait_line demo '^copied: '

[ "$(timeout 10 xclip -o -selection clipboard -t TARGETS | sort | tr '\n' ' ')" = "MULTIPLE STRING TARGETS TEXT TIMESTAMP UTF8_STRING " ] ||
  fail "targets: $(xclip -o -selection clipboard -t TARGETS | tr '\n' ' ')"
[ "$(timeout 10 xclip -o -selection clipboard)" = "Call Ann at the café" ] || fail "UTF-8 paste: $(xclip -o -selection clipboard)"
[ "$(timeout 10 xclip -o -selection clipboard -t STRING | od -An -tx1 | tr -d ' \n')" = \
  "$(printf 'Call Ann at the caf\xe9' | od -An -tx1 | tr -d ' \n')" ] || fail "Latin-1 paste"

# Another program takes the clipboard over; the next copy takes it back.
printf 'theirs' | xclip -i -selection clipboard
[ "$(timeout 10 xclip -o -selection clipboard)" = "theirs" ] || fail "the other program's copy"
click_at "$bx" "$by"
wait_count demo '^copied: ' 2
ours_again() { [ "$(timeout 10 xclip -o -selection clipboard)" = "Call Ann at the café" ]; }
wait_for ours_again || fail "the second copy did not take the clipboard back"
echo ok
