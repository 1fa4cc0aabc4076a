#!/usr/bin/env bash
# The office's forwarding service with the real client: zmonitor --forward runs beside the
# installed client on a real X server, a message typed into the sheet and sent with Alt+S
# reaches a real SMTP server (aiosmtpd on a loopback port, behind STARTTLS with a certificate
# made here and a login) as an e-mail to the addressee with the message's subject and text, and
# the store is left exactly as the client wrote it.
set -euo pipefail

source "$(dirname "$0")/lib/x11.bash"
SINK=$TELVANE_SOURCE/tests/forward/smtp_sink.py
export PYTHONDONTWRITEBYTECODE=1

install_office
start_xvfb

# --- the mail server and the forwarding table ------------------------------------------------
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost \
  -addext subjectAltName=DNS:localhost,IP:127.0.0.1 \
  -keyout "$WORK/server.key" -out "$WORK/server.pem" >/dev/null 2>&1 || fail "no test certificate"
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir "$WORK/mail"
/usr/bin/python3 "$SINK" --port "$port" --maildir "$WORK/mail" \
  --starttls "$WORK/server.pem" "$WORK/server.key" --login "phone:pass word" >"$WORK/smtp.out" 2>&1 &
PIDS+=($!)
wait_line smtp '^listening '

printf 'user=phone\npassword=pass word\n' >"$WORK/login"
chmod 600 "$WORK/login"
cat >"$PHONE/ZFORWARD.INI" <<INI
[Server]
URL=smtp://127.0.0.1:$port
From=phone@office.example
Credentials=$WORK/login
CAFile=$WORK/server.pem

[Users]
Bob Adams=bob@office.example
INI

start_program zmonitor zmonitor --forward
MONITOR_PID=$PROGRAM_PID
wait_line zmonitor '^zmonitor: watching'
wait_line zmonitor 'forwarding the messages of 1 of 5 users'

# --- a message typed and sent by the client --------------------------------------------------
start_ann
keys b Return
typed "Jane Roe"
keys Return
typed "Café Roe"
keys Tab
typed "555-0100"
keys Tab u Tab
typed "Call back before five."
keys alt+s

mail_count() { find "$WORK/mail" -name '*.eml' | wc -l; }
has_mail() { [ "$(mail_count)" -ge 1 ]; }
wait_for has_mail || fail "the server received nothing"
message=$(find "$PHONE/USER0002" -name '*.MSG')
[ "$(echo "$message" | wc -l)" -eq 1 ] || fail "USER0002 holds: $(ls "$PHONE/USER0002")"
store_before=$(cd "$PHONE" && find ZELK.DAT ZMSGTYPE.DAT USER* -type f -exec sha256sum {} + | sort)
keep_screenshot sent

# --- what arrived ----------------------------------------------------------------------------
if ! /usr/bin/python3 - "$WORK"/mail/0001.eml "$message" "$BUILD/tools/zdemo-office" >"$WORK/check.out" 2>&1 <<'PY'
import email, email.header, quopri, subprocess, sys
raw = open(sys.argv[1], "rb").read()
envelope, _, rest = raw.partition(b"\r\n")
head, _, body = rest.partition(b"\r\n\r\n")
headers = email.message_from_bytes(head + b"\r\n\r\n")
subject = str(email.header.make_header(email.header.decode_header(headers["Subject"])))
fields = dict(line.split(": ", 1) for line in subprocess.run(
    [sys.argv[3], "--dump", sys.argv[2]], capture_output=True, text=True).stdout.splitlines()
    if ": " in line)
expected = ("To:    Bob Adams\r\n\r\nDate   %s    Time   %s\r\n\r\nFrom:  Jane Roe\r\n"
            "Of:    Café Roe\r\nPhone: 555-0100\r\n\r\n\t   Urgent\r\n\r\n"
            "Call back before five.\r\n" % (fields["Date"], fields["Time"]))
problems = []
if envelope != b"X-Envelope-To: bob@office.example":
    problems.append("envelope %r" % envelope)
if subject != "Telephone message from Jane Roe, Café Roe":
    problems.append("subject %r" % subject)
text = quopri.decodestring(body).decode("utf-8")
if text != expected:
    problems.append("body %r, expected %r" % (text, expected))
print("\n".join(problems) or "ok")
sys.exit(1 if problems else 0)
PY
then
  fail "the e-mail is not the message: $(cat "$WORK/check.out")"
fi

# --- the monitor ends cleanly and has changed nothing of the store ---------------------------
keys alt+x
expect_exit "$ZELK_PID" 0 zelk
kill "$MONITOR_PID"
expect_exit "$MONITOR_PID" 0 "zmonitor --forward"
[ "$(mail_count)" -eq 1 ] || fail "the server received $(mail_count) messages"
store_after=$(cd "$PHONE" && find ZELK.DAT ZMSGTYPE.DAT USER* -type f -exec sha256sum {} + | sort)
[ "$store_before" = "$store_after" ] || fail "the store changed: $(diff <(echo "$store_before") <(echo "$store_after"))"
grep -q 'forwarded USER0002/' "$WORK/zmonitor.out" || fail "the monitor logged no forward"
if grep -q 'pass word' "$WORK/zmonitor.out"; then fail "the password is in the log"; fi
echo ok
