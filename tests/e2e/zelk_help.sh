#!/usr/bin/env bash
# The client's help on a real X server: Alt+H and the Commands item open the help window on the
# Commands topic of the installed ZELK.HLP; Tab and Enter follow a link and Backspace goes back;
# keys typed into the help window stay there (Alt+S sends nothing); Escape closes it, and a help
# window left open goes when the client ends.
set -euo pipefail

source "$(dirname "$0")/lib/x11.bash"

install_office
start_xvfb

start_ann

window_count() { windows_of "$ZELK_PID" | wc -l; }
menu_open() { [ "$(window_count)" -gt 1 ]; }
help_gone() { ! xdotool search --onlyvisible --name '^ZELK Help - ' >/dev/null 2>&1; }
message_count() { find "$PHONE" -name '*.MSG' | grep -c . || true; }

# --- Help menu, third item: the Commands topic --------------------------------------------------
keys alt+h
wait_for menu_open || fail "Alt+H opened no Help menu"
keys Down Down Down Return
wait_for titled "ZELK Help - Commands" || fail "the help window does not show Commands"
keep_screenshot commands

# --- links and history by keyboard ----------------------------------------------------------
keys Tab Return
wait_for titled "ZELK Help - Sending a Message" || fail "Tab and Enter did not follow the first link"
keys BackSpace
wait_for titled "ZELK Help - Commands" || fail "Backspace did not go back"

# --- the sheet's keys are not the help window's ---------------------------------------------
# Had Alt+S reached the sheet, it would have opened a window there (the notice, or the To list)
# that takes the keys after it. The help window following its link on the next keys shows that
# the program has handled Alt+S, in the help window.
keys alt+s Tab Return
wait_for titled "ZELK Help - Sending a Message" ||
  fail "the keys after Alt+S did not reach the help window: $(window_count) windows"
[ "$(message_count)" -eq 0 ] || fail "Alt+S in the help window sent a message"
[ "$(window_count)" -eq 2 ] || fail "Alt+S in the help window opened something: $(window_count) windows"

keys Escape
wait_for help_gone || fail "Escape did not close the help window"

# --- a help window left open goes with the client -------------------------------------------
focus "$frame" "the client's frame"
keys alt+h
wait_for menu_open || fail "Alt+H opened no Help menu the second time"
keys Down Return
wait_for titled "ZELK Help - Contents" || fail "the Index item does not show the contents"
focus "$frame" "the client's frame, beside the help window,"
keys alt+x
expect_exit "$ZELK_PID" 0 "zelk"
echo ok
