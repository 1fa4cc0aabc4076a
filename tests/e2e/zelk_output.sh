#!/usr/bin/env bash
# Saving, printing and copying a message on a real X server: a message that Bob's client sent is
# read in Ann's, saved to a file through the file name dialog (a typed path, in the case typed),
# copied so that another X program pastes it, and printed to a FILE: port whose PDF holds the
# message in the first slot of its page once reading ends. The client does not link the printing
# library: it loads it only when a queue is printed to.
set -euo pipefail

source "$(dirname "$0")/lib/x11.bash"

command -v pdftotext >/dev/null || fail "pdftotext (poppler-utils) is not installed"
install_office
start_xvfb
if readelf -d "$PHONE/zelk" | grep -q 'NEEDED.*libcups'; then fail "zelk links the printing library"; fi
printf '[Telvane]\nNewMessageDelayTime=2\n' >"$TELVANE_WINDIR/ZELK.INI"
printf '[windows]\ndevice=PDF,telvane,FILE:%s\n' "$WORK/printed.pdf" >"$TELVANE_WINDIR/WIN.INI"
mkdir -p "$WORK/saved"

keys() { xdotool key --delay 30 "$@"; }
typed() { xdotool type --delay 20 "$1"; }
message_count() { find "$PHONE/USER0001" -maxdepth 1 -name '*.MSG' | grep -c . || true; }
has_message() { [ "$(message_count)" -ge 1 ]; }
windows() { windows_of "$1" | wc -l; }
shows_more_than_frame() { [ "$(windows "$1")" -gt 1 ]; }
shows_only_frame() { [ "$(windows "$1")" -le 1 ]; }
titled() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
box_of() { windows_of "$1" | grep -vx "$2" | head -n1; }
focus() { xdotool windowfocus --sync "$1" 2>/dev/null || true; }
# passing PID FRAME: the process shows a passing notice, which goes by itself.
passing() {
  wait_for shows_more_than_frame "$1" || fail "no notice from process $1"
  wait_for shows_only_frame "$1" || fail "the notice of process $1 stayed"
}

# --- Bob sends Ann a message of two lines ----------------------------------------------------
start_program bob zelk "/m Bob Adams"
BOB_PID=$PROGRAM_PID
bob_frame=$(window "Telvane - Bob Adams") || true
[ -n "$bob_frame" ] || fail "Bob's client is not shown"
focus "$bob_frame"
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
wait_for has_message || fail "Bob's message did not arrive"
wait_for shows_only_frame "$BOB_PID" || fail "Bob's sending notice stayed"
kill -TERM "$BOB_PID"
expect_exit "$BOB_PID" 0 "Bob's client"

# --- Ann reads it ----------------------------------------------------------------------------
start_program ann zelk "Ann Lee"
ANN_PID=$PROGRAM_PID
ann_frame=$(window "Telvane - Ann Lee") || true
[ -n "$ann_frame" ] || fail "Ann's client is not shown"
wait_for shows_more_than_frame "$ANN_PID" || fail "Ann's client did not announce the message"
focus "$(box_of "$ANN_PID" "$ann_frame")"
keys Return
wait_for titled "Select A User" || fail "Read opened no sign-in dialog"
focus "$(box_of "$ANN_PID" "$ann_frame")"
keys Return
wait_for shows_only_frame "$ANN_PID" || fail "the sign-in dialog stayed"
focus "$ann_frame"

# --- To File: Alt+S, the first item, a path typed into the dialog -----------------------------
keys alt+s Down Return
wait_for titled "Enter name of file to save" || fail "To File opened no file name dialog"
keep_screenshot file-dialog
typed "$WORK/saved/Call Back.txt"
keys Return
passing "$ANN_PID" "$ann_frame"
saved="$WORK/saved/Call Back.txt"
[ -f "$saved" ] || fail "no file $saved: $(ls "$WORK/saved")"
head -c 17 "$saved" | cmp -s - <(printf 'To:    Ann Lee\r\n\n') || fail "the file does not begin with the addressee: $(head -c 40 "$saved" | cat -v)"
grep -q $'^From:  Jane Roe\r$' "$saved" || fail "no From line in $(cat -v "$saved")"
grep -q $'^\t   Please Call\r$' "$saved" || fail "no type line in $(cat -v "$saved")"
tail -c 39 "$saved" | cmp -s - <(printf 'Call back before five.\r\nAsk for Jane.\r\n') ||
  fail "the message lines end the file: $(tail -c 40 "$saved" | cat -v)"
[ "$(ls "$WORK/saved")" = "Call Back.txt" ] || fail "the folder holds: $(ls "$WORK/saved")"

# --- To Clipboard: another program pastes the text, with Unix line ends -----------------------
focus "$ann_frame"
keys alt+s Down Down Down Return
passing "$ANN_PID" "$ann_frame"
pasted=$(timeout 10 xclip -o -selection clipboard) || fail "nothing to paste"
[ "$pasted" = "$(tr -d '\r' <"$saved")" ] || fail "pasted: $(printf '%s' "$pasted" | cat -v)"

# --- To Printer: nothing is printed until reading ends ----------------------------------------
focus "$ann_frame"
keys alt+s Down Down Return
passing "$ANN_PID" "$ann_frame"
[ ! -e "$WORK/printed.pdf" ] || fail "the page was printed before reading ended"
focus "$ann_frame"
keys alt+e
wait_for test -s "$WORK/printed.pdf" || fail "Edit did not print the page"
pdftotext -layout "$WORK/printed.pdf" "$WORK/printed.txt"
grep -Eq 'From: +Jane Roe' "$WORK/printed.txt" || fail "the page lacks the message: $(cat "$WORK/printed.txt")"
grep -q 'Call back before five.' "$WORK/printed.txt" || fail "the page lacks the text: $(cat "$WORK/printed.txt")"
# The first slot: the top left of the page, one column in and one line down.
read -r x y < <(pdftotext -bbox "$WORK/printed.pdf" - | sed -n 's/.*xMin="\([0-9.]*\)" yMin="\([0-9.]*\)".*>To:<.*/\1 \2/p' | head -n1)
[ -n "${x:-}" ] || fail "no To: on the page"
awk -v x="$x" -v y="$y" 'BEGIN { exit !(x < 12 && y < 20) }' || fail "To: stands at $x,$y, not in the first slot"
if command -v pdftoppm >/dev/null && [ -n "${TELVANE_E2E_SHOTS:-}" ]; then
  pdftoppm -png -r 50 -singlefile "$WORK/printed.pdf" "$TELVANE_E2E_SHOTS/zelk_output-printed"
fi

kill -TERM "$ANN_PID"
expect_exit "$ANN_PID" 0 "Ann's client"
echo ok
