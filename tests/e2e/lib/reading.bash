# Shared by the end-to-end scripts that need a message shown in a client: Bob's client sends Ann
# a message, and Ann's client reads it. Needs lib/x11.bash, install_office and start_xvfb first.

windows() { windows_of "$1" | wc -l; }
shows_more_than_frame() { [ "$(windows "$1")" -gt 1 ]; }
shows_only_frame() { [ "$(windows "$1")" -le 1 ]; }
box_of() { windows_of "$1" | grep -vx "$2" | head -n1; }
anns_messages() { find "$PHONE/USER0001" -maxdepth 1 -name '*.MSG' | grep -c . || true; }
ann_has_a_message() { [ "$(anns_messages)" -ge 1 ]; }

# passing PID: the process shows a passing notice, which goes by itself.
passing() {
  wait_for shows_more_than_frame "$1" || fail "no notice from process $1"
  wait_for shows_only_frame "$1" || fail "the notice of process $1 stayed"
}

# send_to_ann: Bob's client sends Ann the call of Jane Roe of Roe & Sons, 555-0100, whose
# message has two lines: "Call back before five." and "Ask for Jane.". Bob's client ends.
send_to_ann() {
  start_program bob zelk "/m Bob Adams"
  local bob=$PROGRAM_PID frame
  frame=$(window "Telvane - Bob Adams") || true
  [ -n "$frame" ] || fail "Bob's client is not shown"
  focus "$frame"
  keys a Return
  typed "Jane Roe"
  keys Return
  typed "Roe & Sons"
  keys Tab
  typed "555-0100"
  keys Tab Tab
  typed "Call back before five."
  keys Return
  typed "Ask for Jane."
  keys alt+s
  wait_for ann_has_a_message || fail "Bob's message did not arrive"
  wait_for shows_only_frame "$bob" || fail "Bob's sending notice stayed"
  kill -TERM "$bob"
  expect_exit "$bob" 0 "Bob's client"
}

# read_as_ann: Ann's client starts (checking every two seconds), announces the message, and
# shows it after Read and the sign-in; sets ANN_PID and ANN_FRAME.
read_as_ann() {
  printf '[Telvane]\nNewMessageDelayTime=2\n' >"$TELVANE_WINDIR/ZELK.INI"
  start_program ann zelk "Ann Lee"
  ANN_PID=$PROGRAM_PID
  ANN_FRAME=$(window "Telvane - Ann Lee") || true
  [ -n "$ANN_FRAME" ] || fail "Ann's client is not shown"
  wait_for shows_more_than_frame "$ANN_PID" || fail "Ann's client did not announce the message"
  focus "$(box_of "$ANN_PID" "$ANN_FRAME")"
  keys Return
  wait_for titled "Select A User" || fail "Read opened no sign-in dialog"
  focus "$(box_of "$ANN_PID" "$ANN_FRAME")"
  keys Return
  wait_for shows_only_frame "$ANN_PID" || fail "the sign-in dialog stayed"
  focus "$ANN_FRAME"
}

# print_and_end_reading: To Printer from the Save menu, then Edit, which ends the print job.
print_and_end_reading() {
  focus "$ANN_FRAME"
  keys alt+s Down Down Return
  passing "$ANN_PID"
  focus "$ANN_FRAME"
  keys alt+e
}
