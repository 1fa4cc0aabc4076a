#!/usr/bin/env bash
# Saving, printing and copying a message on a real X server: a message that Bob's client sent is
# read in Ann's, saved to a file through the file name dialog (a typed path, in the case typed),
# copied so that another X program pastes it, and printed to a FILE: port whose PDF holds the
# message in the first slot of its page once reading ends; when the client ends, a clipboard
# manager keeps the copy. The client does not link the printing library: it loads it only when a
# queue is printed to.
set -euo pipefail

source "$(dirname "$0")/lib/x11.bash"

command -v pdftotext >/dev/null || fail "pdftotext (poppler-utils) is not installed"
install_office
start_xvfb
if readelf -d "$PHONE/zelk" | grep -q 'NEEDED.*libcups'; then fail "zelk links the printing library"; fi
printf '[windows]\ndevice=PDF,telvane,FILE:%s\n' "$WORK/printed.pdf" >"$TELVANE_WINDIR/WIN.INI"
mkdir -p "$WORK/saved"

source "$(dirname "$0")/lib/reading.bash"
# A clipboard manager, which the client hands its copy to when it ends.
"$BUILD/tests/clipboard_keeper" >"$WORK/keeper.out" 2>&1 &
PIDS+=("$!")
wait_line keeper '^keeper: ready'
send_to_ann
read_as_ann

# --- To File: Alt+S, the first item, a path typed into the dialog -----------------------------
keys alt+s Down Return
wait_for titled "Enter name of file to save" || fail "To File opened no file name dialog"
keep_screenshot file-dialog
typed "$WORK/saved/Call Back.txt"
keys Return
passing "$ANN_PID"
saved="$WORK/saved/Call Back.txt"
wait_for test -f "$saved" || fail "no file $saved: $(ls "$WORK/saved")"
head -c 17 "$saved" | cmp -s - <(printf 'To:    Ann Lee\r\n\n') || fail "the file does not begin with the addressee: $(head -c 40 "$saved" | cat -v)"
grep -q $'^From:  Jane Roe\r$' "$saved" || fail "no From line in $(cat -v "$saved")"
grep -q $'^\t   Please Call\r$' "$saved" || fail "no type line in $(cat -v "$saved")"
tail -c 39 "$saved" | cmp -s - <(printf 'Call back before five.\r\nAsk for Jane.\r\n') ||
  fail "the message lines end the file: $(tail -c 40 "$saved" | cat -v)"
[ "$(ls "$WORK/saved")" = "Call Back.txt" ] || fail "the folder holds: $(ls "$WORK/saved")"

# --- To Clipboard: another program pastes the text, with Unix line ends -----------------------
focus "$ANN_FRAME"
keys alt+s Down Down Down Return
passing "$ANN_PID"
pastes_the_file() { [ "$(timeout 10 xclip -o -selection clipboard 2>/dev/null)" = "$(tr -d '\r' <"$saved")" ]; }
wait_for pastes_the_file || fail "pasted: $(timeout 10 xclip -o -selection clipboard | cat -v)"

# --- To Printer: nothing is printed until reading ends ----------------------------------------
print_and_end_reading
wait_for whole_pdf "$WORK/printed.pdf" || fail "Edit did not print the page"
pdftotext -layout "$WORK/printed.pdf" "$WORK/printed.txt"
grep -Eq 'From: +Jane Roe' "$WORK/printed.txt" || fail "the page lacks the message: $(cat "$WORK/printed.txt")"
grep -q 'Call back before five.' "$WORK/printed.txt" || fail "the page lacks the text: $(cat "$WORK/printed.txt")"
# The first slot: the top left of the printable area (a quarter of an inch in), one column in
# and one line down.
read -r x y < <(pdftotext -bbox "$WORK/printed.pdf" - | sed -n 's/.*xMin="\([0-9.]*\)" yMin="\([0-9.]*\)".*>To:<.*/\1 \2/p' | head -n1)
[ -n "${x:-}" ] || fail "no To: on the page"
awk -v x="$x" -v y="$y" 'BEGIN { exit !(x > 22 && x < 26 && y > 26 && y < 34) }' || fail "To: stands at $x,$y, not in the first slot"
if command -v pdftoppm >/dev/null && [ -n "${TELVANE_E2E_SHOTS:-}" ]; then
  pdftoppm -png -r 50 -singlefile "$WORK/printed.pdf" "$TELVANE_E2E_SHOTS/zelk_output-printed"
fi

# --- the copy outlives the client: the clipboard manager took it over at the end --------------
focus "$ANN_FRAME"
keys alt+F4
expect_exit "$ANN_PID" 0 "Ann's client"
wait_line keeper '^keeper: saved [1-9]'
[ "$(timeout 10 xclip -o -selection clipboard)" = "$(tr -d '\r' <"$saved")" ] ||
  fail "after the client ended the clipboard holds: $(timeout 10 xclip -o -selection clipboard | cat -v)"
echo ok
