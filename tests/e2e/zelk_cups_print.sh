#!/usr/bin/env bash
# Printing through a real print system: a private CUPS scheduler, started here with its own
# configuration, has one queue, the default, whose device keeps each job's document as a file.
# WIN.INI names no printer, so the client prints to the default queue: a message read in Ann's
# client is printed, and the document reaches the queue when reading ends, as a PDF that holds
# the message. The printing library is loaded then, not at start-up.
# Skipped (exit 77) only where the scheduler cannot run: not installed, or not run as root (it
# runs the queue's device as another user).
set -euo pipefail

source "$(dirname "$0")/lib/x11.bash"

skip() {
  echo "SKIP: $*"
  exit 77
}
command -v cupsd >/dev/null && command -v lpadmin >/dev/null || skip "cupsd and lpadmin (cups-daemon, cups-client) are not installed"
[ "$(id -u)" -eq 0 ] || skip "the CUPS scheduler runs its queues' devices as the user lp, which needs root"
command -v pdftotext >/dev/null || fail "pdftotext (poppler-utils) is not installed"

# --- the scheduler, its device and its queue -------------------------------------------------
CUPS=$WORK/cups
chmod 755 "$WORK"
mkdir -p "$CUPS"/{spool,cache,state,log,jobs,bin/backend}
chmod 755 "$CUPS" "$CUPS/bin" "$CUPS/bin/backend"
chmod 1777 "$CUPS/jobs"
for part in filter daemon notifier monitor; do
  [ -e "/usr/lib/cups/$part" ] && ln -s "/usr/lib/cups/$part" "$CUPS/bin/$part"
done
cat >"$CUPS/bin/backend/capture" <<'DEVICE'
#!/bin/sh
# A device that keeps each job's document as a file in the folder its URI names.
if [ $# -eq 0 ]; then echo 'file capture "Unknown" "Capture to a folder"'; exit 0; fi
cat "${6:-/dev/stdin}" >"${DEVICE_URI#capture:}/job-$1.pdf"
DEVICE
chmod 755 "$CUPS/bin/backend/capture"
cat >"$CUPS/cupsd.conf" <<CONF
Listen $CUPS/cups.sock
LogLevel info
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
cat >"$CUPS/cups-files.conf" <<CONF
ServerRoot $CUPS
RequestRoot $CUPS/spool
CacheDir $CUPS/cache
StateDir $CUPS/state
TempDir $CUPS/spool
ServerBin $CUPS/bin
DataDir /usr/share/cups
ErrorLog $CUPS/log/error_log
AccessLog $CUPS/log/access_log
PageLog $CUPS/log/page_log
Printcap $CUPS/printcap
CONF
cupsd -f -c "$CUPS/cupsd.conf" -s "$CUPS/cups-files.conf" >"$WORK/cupsd.out" 2>&1 &
PIDS+=("$!")
export CUPS_SERVER=$CUPS/cups.sock
scheduler_up() { lpstat -r 2>/dev/null | grep -q 'scheduler is running'; }
wait_for scheduler_up || fail "the CUPS scheduler did not start: $(cat "$WORK/cupsd.out" "$CUPS/log/error_log" 2>/dev/null)"
lpadmin -p Office -E -v "capture:$CUPS/jobs" -m raw 2>&1 | grep -v 'deprecated' || true
lpadmin -d Office
lpstat -d | grep -q 'Office' || fail "the queue is not the default: $(lpstat -d)"

# --- a message read and printed ---------------------------------------------------------------
install_office
start_xvfb
source "$(dirname "$0")/lib/reading.bash"
send_to_ann
read_as_ann
grep -q libcups "/proc/$ANN_PID/maps" && fail "the client loaded the printing library before printing"
print_and_end_reading
has_job() { ls "$CUPS/jobs" | grep -q '\.pdf$'; }
wait_for has_job || fail "no job reached the queue: $(tail -n 20 "$CUPS/log/error_log")"
job=$(ls "$CUPS/jobs"/*.pdf | head -n1)
wait_for whole_pdf "$job" || fail "the job's document is not whole: $(stat -c %s "$job") bytes"
grep -q libcups "/proc/$ANN_PID/maps" || fail "the client printed without the printing library"
pdftotext -layout "$job" "$WORK/job.txt"
grep -Eq 'From: +Jane Roe' "$WORK/job.txt" || fail "the job lacks the message: $(cat "$WORK/job.txt")"
grep -q 'Call back before five.' "$WORK/job.txt" || fail "the job lacks the text: $(cat "$WORK/job.txt")"
pdfinfo "$job" | grep -Eq 'Page size: +(595.276 x 841.89|612 x 792) pts' ||
  fail "the page is neither A4 nor Letter: $(pdfinfo "$job" | grep 'Page size')"
grep -q 'Zelk' <(pdfinfo "$job") || fail "the job's document is not titled Zelk"

kill -TERM "$ANN_PID"
expect_exit "$ANN_PID" 0 "Ann's client"
echo ok
