#!/usr/bin/env bash
# A client killed (SIGKILL) at random moments while it rewrites a large user file at the end of a
# reading: afterwards every message is still in the user file or a message file, and the user
# file is whole, the old one or the new one. Each round reads Ann Lee's three new messages (the
# first one is shown, so the rewrite moves it) beside 65,535 kept ones, leaves with Alt+E and
# kills the client a random time after the rewrite has begun.
set -euo pipefail

source "$(dirname "$0")/lib/x11.bash"

ROUNDS=${TELVANE_CRASH_ROUNDS:-8}
KEPT=65535
NEW=3

install_office
"$BUILD/tools/zdemo-office" --fill "$PHONE" 1 "$KEPT" "$NEW" >/dev/null || fail "cannot fill Ann's folder"
cp -a "$PHONE/USER0001" "$WORK/pristine"
start_xvfb

windows() { windows_of "$1" | wc -l; }
shows_more_than_frame() { [ "$(windows "$1")" -gt 1 ]; }
no_dialog() { ! titled "Select A User"; }

# Every message of the folder, kept or new, by its From text, one a line; and the check that
# nothing is lost and the user file is whole.
everything() {
  "$BUILD/tools/zdemo-office" --kept "$PHONE/USER0001/USER" | sed -n 's/^From: //p'
  local f
  for f in "$PHONE"/USER0001/*.MSG; do
    [ -e "$f" ] && dump_message "$f" | sed -n 's/^From: //p'
  done
  return 0
}
expected() {
  seq -f 'kept %g' 1 "$KEPT"
  seq -f 'new %g' 1 "$NEW"
}
check_nothing_lost() {
  local size records
  size=$(stat -c %s "$PHONE/USER0001/USER")
  records=$(( (size - 8) / 512 ))
  [ $(( 8 + records * 512 )) -eq "$size" ] || fail "round $1: the user file has $size bytes, not whole records"
  [ "$records" -eq "$KEPT" ] || [ "$records" -eq $((KEPT + 1)) ] || fail "round $1: the user file holds $records records"
  everything | sort -u >"$WORK/there.txt"
  expected | sort >"$WORK/expected.txt"
  local lost
  lost=$(comm -23 "$WORK/expected.txt" "$WORK/there.txt" | head -n5)
  [ -z "$lost" ] || fail "round $1: lost $lost"
}

mid_rewrite=0
after_rename=0
for round in $(seq "$ROUNDS"); do
  rm -rf "$PHONE/USER0001"
  cp -a "$WORK/pristine" "$PHONE/USER0001"

  start_program "ann$round" zelk "Ann Lee"
  pid=$PROGRAM_PID
  frame=$(window "Telvane - Ann Lee") || true
  [ -n "$frame" ] || fail "round $round: the client is not shown"
  # The notice of the three new messages; Read, and OK in the sign-in dialog.
  wait_for shows_more_than_frame "$pid" || fail "round $round: no notice"
  focus "$(windows_of "$pid" | grep -vx "$frame" | head -n1)"
  keys Return
  wait_for titled "Select A User" || fail "round $round: no sign-in dialog"
  focus "$(xdotool search --onlyvisible --name '^Select A User$' | head -n1)"
  keys Return
  wait_for no_dialog || fail "round $round: the sign-in dialog stayed"

  # Edit ends the reading; the kill comes 0 to 120 ms after USER.NEW appears.
  focus "$frame"
  keys alt+e
  SECONDS=0
  while [ ! -e "$PHONE/USER0001/USER.NEW" ] && [ "$SECONDS" -lt 10 ]; do :; done
  sleep "0.$(printf '%03d' $((RANDOM % 120)))"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true

  if [ -e "$PHONE/USER0001/USER.NEW" ]; then
    mid_rewrite=$((mid_rewrite + 1))
  elif [ "$(( ($(stat -c %s "$PHONE/USER0001/USER") - 8) / 512 ))" -gt "$KEPT" ]; then
    after_rename=$((after_rename + 1))
  fi
  check_nothing_lost "$round"
done
echo "ok: $ROUNDS kills, $mid_rewrite while USER.NEW was written, $after_rename after it took USER's place"
