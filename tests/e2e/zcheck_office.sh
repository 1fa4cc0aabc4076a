#!/usr/bin/env bash
# The installed office check: run from its program directory without arguments it checks the
# demo office beside it and finds nothing; after a crash-like damage (a temporary file left for
# days, a partial record at the end of a user file, a missing folder) it reports each with exit
# code 1, as text and as JSON; --repair mends them without losing a message, and the next check
# is clean again. No X server is needed.
set -euo pipefail

source "$(dirname "$0")/lib/x11.bash"

install_office
[ -x "$PHONE/zcheck" ] || fail "zcheck is not installed"
"$BUILD/tools/zdemo-office" --fill "$PHONE" 1 3 2 >/dev/null || fail "cannot fill Ann's folder"

# From another folder, with no DIR: the office beside the program.
cd "$WORK"
out=$("$PHONE/zcheck") || fail "a clean office: exit $?: $out"
[ "$out" = "zcheck: 5 users, 5 messages (2 new, 3 kept), 0 findings" ] || fail "clean report: $out"

# Damage, as a crash and a hand would leave it.
printf 'half a record' >>"$PHONE/USER0001/USER"
printf 'x' >"$PHONE/USER0001/.msg-1f-2e.tmp"
touch -d '3 days ago' "$PHONE/USER0001/.msg-1f-2e.tmp"
rm -r "$PHONE/USER0003"
messages_before=$(find "$PHONE" -name '*.MSG' | sort | xargs md5sum)

set +e
out=$("$PHONE/zcheck"); code=$?
set -e
[ "$code" = 1 ] || fail "a damaged office: exit $code: $out"
echo "$out" | grep -qx "$PHONE/USER0001/USER: 1557 bytes are not the 8-byte header and whole 512-byte records: the programs ignore the last 13 bytes; repair: move the last 13 bytes into USER.damaged beside it" ||
  fail "no line for the partial record: $out"
echo "$out" | grep -q "^$PHONE/USER0001/.msg-1f-2e.tmp: temporary file left by a writer that stopped" ||
  fail "no line for the temporary file: $out"
echo "$out" | grep -q "^$PHONE/USER0003: no folder for user \"Carol Diaz\"" || fail "no line for the folder: $out"
echo "$out" | tail -n1 | grep -qx "zcheck: 5 users, 5 messages (2 new, 3 kept), 3 findings" ||
  fail "summary: $out"

# The JSON report is valid JSON with the same findings.
set +e
"$PHONE/zcheck" --json >"$WORK/report.json"; code=$?
set -e
[ "$code" = 1 ] || fail "--json: exit $code"
python3 - "$WORK/report.json" <<'PY' || fail "JSON report: $(cat "$WORK/report.json")"
import json, sys
report = json.load(open(sys.argv[1]))
kinds = sorted(f["kind"] for f in report["findings"])
assert kinds == ["leftover-temporary", "missing-folder", "user-file-length"], kinds
assert report["users"] == 5 and report["messages"] == {"new": 2, "kept": 3}, report
assert report["exit"] == 1
assert all(f["repair"] and f["advice"] is None for f in report["findings"])
PY

out=$("$PHONE/zcheck" --repair) || fail "--repair: exit $?: $out"
echo "$out" | tail -n1 | grep -qx "zcheck: 5 users, 5 messages (2 new, 3 kept), 3 findings, 3 repaired" ||
  fail "repair summary: $out"
[ "$(cat "$PHONE/USER0001/USER.damaged")" = "half a record" ] || fail "USER.damaged holds the wrong bytes"
[ "$(find "$PHONE" -name '*.MSG' | sort | xargs md5sum)" = "$messages_before" ] || fail "a message file changed"
[ "$("$BUILD/tools/zdemo-office" --kept "$PHONE/USER0001/USER" | grep -c '^From: kept')" = 3 ] ||
  fail "a kept message was lost"
out=$("$PHONE/zcheck") || fail "after the repair: exit $?: $out"
echo ok
