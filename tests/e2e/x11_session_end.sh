#!/usr/bin/env bash
# The end of the session (SIGTERM at log-out, or the X server going away) reaches the program as
# WM_ENDSESSION, so it saves its work and exits normally.
source "$(dirname "$0")/lib/x11.bash"
start_xvfb

save_and_end() {   # NAME HOW
  local name=$1 how=$2
  start_demo "$name" --save "$WORK/$name.txt"
  local pid=$DEMO_PID
  read -r ex ey <<<"$(field "$name" "control 101")"
  click_at "$ex" "$ey"
  typed "unsaved note"
  wait_line "$name" '^edit: unsaved note$'
  case $how in
    term) kill -TERM "$pid" ;;
    server) kill "$XVFB_PID" ;;
  esac
  local status=0
  timeout 10 tail --pid="$pid" -f /dev/null || fail "$name did not exit"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$name exited with $status"
  wait_line "$name" '^endsession 1$'
  [ "$(cat "$WORK/$name.txt")" = "unsaved note" ] || fail "$name did not save its work"
}

save_and_end term term
save_and_end server server
echo ok
