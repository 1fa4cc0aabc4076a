#!/usr/bin/env bash
# The Debian package as a desk gets it: cpack builds it from the build tree, with the library
# dependencies dpkg-shlibdeps found; unpacked into a throw-away root it holds the programs, the
# help, the manual pages, the menu entries and the icon in the hicolor sizes. Both entries pass
# desktop-file-validate, every page renders through man without a warning, and the client run
# from that root serves the office named by TELVANE_OFFICE on Xvfb: it finds its user, sends a
# message into that office and shows the help installed with it. Without a setting the setup
# program does not start and says why; zelk --autostart on|off writes a valid autostart entry
# and removes it.
set -euo pipefail

source "$(dirname "$0")/lib/x11.bash"

# --- the package ----------------------------------------------------------------------------
cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/package" >"$WORK/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$WORK/cpack.log")"
debs=("$WORK"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package: ${debs[*]}"
deb=${debs[0]}
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libcairo2 libx11-6 libfontconfig1 fonts-urw-base35; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = telvane ] || fail "the package is not named telvane"

ROOT=$WORK/root
dpkg -x "$deb" "$ROOT"
programs=(zelk zsetup zmonitor)
[ -e "$BUILD/tools/zcheck" ] && programs+=(zcheck)
for program in "${programs[@]}"; do
  [ -x "$ROOT/usr/bin/$program" ] || fail "the package has no /usr/bin/$program"
done
[ -f "$ROOT/usr/share/telvane/ZELK.HLP" ] || fail "the package has no help file"
strays=$(find "$ROOT" -name '*.DAT' -o -name 'USER*' -o -name '*.service')
[ -z "$strays" ] || fail "the package holds store files or share files: $strays"

# --- menu entries and icons -----------------------------------------------------------------
for entry in zelk zsetup; do
  file=$ROOT/usr/share/applications/$entry.desktop
  [ -f "$file" ] || fail "no menu entry $entry.desktop"
  desktop-file-validate "$file" >"$WORK/validate.out" 2>&1 ||
    fail "$entry.desktop: $(cat "$WORK/validate.out")"
  [ ! -s "$WORK/validate.out" ] || fail "$entry.desktop: $(cat "$WORK/validate.out")"
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$file")
  [ -x "$ROOT/usr/bin/$exec_program" ] ||
    fail "$entry.desktop starts '$exec_program', not an installed program"
  grep -qx 'Icon=zelk' "$file" || fail "$entry.desktop does not name the icon zelk"
done
for size in 16 24 32 48 64 128 256; do
  icon=$ROOT/usr/share/icons/hicolor/${size}x${size}/apps/zelk.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(identify -format '%wx%h %[channels]' "$icon")" = "${size}x${size} srgba" ] ||
    fail "the ${size}x${size} icon is $(identify -format '%wx%h %[channels]' "$icon")"
done

# --- manual pages ---------------------------------------------------------------------------
for program in "${programs[@]}"; do
  page=$ROOT/usr/share/man/man1/$program.1.gz
  [ -f "$page" ] || fail "no manual page for $program"
  # All of groff's warnings, through man as a reader gets the page, and through groff alone.
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -E UTF-8 -l -Tutf8 "$page" \
    >/dev/null 2>"$WORK/page.err" ||
    fail "man -l $program.1: $(cat "$WORK/page.err")"
  [ ! -s "$WORK/page.err" ] || fail "man -l $program.1 warns: $(cat "$WORK/page.err")"
  zcat "$page" | groff -man -ww -z -Tutf8 2>"$WORK/page.err"
  [ ! -s "$WORK/page.err" ] || fail "groff -ww $program.1 warns: $(cat "$WORK/page.err")"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | col -b)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" EXAMPLES; do
    grep -qx "$section" <<<"$text" || fail "$program.1 has no $section section"
  done
  grep -q "@VERSION@" <<<"$text" && fail "$program.1 still says @VERSION@"
  grep -q "^$program - " <<<"$(sed -n '/^NAME$/,/^SYNOPSIS$/p' <<<"$text" | sed 's/^ *//')" ||
    fail "$program.1 names another program"
done

# --- autostart ------------------------------------------------------------------------------
export XDG_CONFIG_HOME=$WORK/config
autostart=$XDG_CONFIG_HOME/autostart/zelk.desktop
"$ROOT/usr/bin/zelk" --autostart on 'Ann Lee' >"$WORK/autostart.out" 2>&1 ||
  fail "zelk --autostart on: $(cat "$WORK/autostart.out")"
[ -f "$autostart" ] || fail "no autostart entry after zelk --autostart on"
desktop-file-validate "$autostart" >"$WORK/validate.out" 2>&1 && [ ! -s "$WORK/validate.out" ] ||
  fail "the autostart entry: $(cat "$WORK/validate.out")"
grep -qxF "Exec=$ROOT/usr/bin/zelk \"Ann Lee\"" "$autostart" ||
  fail "the autostart entry starts $(grep '^Exec=' "$autostart")"
"$ROOT/usr/bin/zelk" --autostart off >>"$WORK/autostart.out" 2>&1 ||
  fail "zelk --autostart off failed"
[ ! -e "$autostart" ] || fail "zelk --autostart off left the entry"
code=0
"$ROOT/usr/bin/zelk" --autostart maybe >/dev/null 2>&1 || code=$?
[ "$code" -eq 2 ] || fail "zelk --autostart maybe ended with $code"

# --- the client from the package, for the office named by TELVANE_OFFICE --------------------
OFFICE=$WORK/office
mkdir "$OFFICE"
"$BUILD/tools/zdemo-office" "$OFFICE" >"$WORK/office.log" 2>&1 ||
  fail "demo office: $(cat "$WORK/office.log")"
start_xvfb

# start_program runs the programs of $PHONE: here those of the unpacked package.
PHONE=$ROOT/usr/bin

TELVANE_OFFICE=$OFFICE start_program zelk zelk /m Ann Lee
ZELK_PID=$PROGRAM_PID
frame=$(window "Telvane - Ann Lee") || true
[ -n "$frame" ] || fail "the packaged client shows no frame 'Telvane - Ann Lee'"
focus "$frame" "the packaged client's frame"
window_count() { windows_of "$ZELK_PID" | wc -l; }
box_closed() { [ "$(window_count)" -le 1 ]; }
menu_open() { [ "$(window_count)" -gt 1 ]; }
messages() { find "$OFFICE/USER0002" -maxdepth 1 -name '*.MSG'; }
has_message() { [ -n "$(messages)" ]; }

keys b Return
xdotool type --delay 20 "Jane Roe"
keys alt+s
wait_for has_message || fail "no message arrived in the office's USER0002"
[ "$(dump_message "$(messages)" | sed -n 's/^From: //p')" = "Jane Roe" ] ||
  fail "the message in the office is not the one typed"
wait_for box_closed || fail "the sending notice did not close"
keep_screenshot sent

# The office holds no help file: the help shown is the one installed in share/telvane.
keys alt+h
wait_for menu_open || fail "Alt+H opened no Help menu"
keys Down Return
wait_for titled "ZELK Help - Contents" || fail "the packaged client shows no help"
keep_screenshot help
keys Escape
focus "$frame" "the packaged client's frame"
keys alt+x
expect_exit "$ZELK_PID" 0 "the packaged client"
written=$(find "$ROOT" -newer "$deb" \( -name '*.DAT' -o -name 'USER*' -o -name '*.MSG' \))
[ -z "$written" ] || fail "the client wrote into its installed place: $written"

# The office check from the package checks the same office.
if [[ " ${programs[*]} " == *" zcheck "* ]]; then
  TELVANE_OFFICE=$OFFICE "$ROOT/usr/bin/zcheck" >"$WORK/zcheck.out" 2>&1 ||
    fail "zcheck of the office: $(cat "$WORK/zcheck.out")"
  grep -q "5 users, 1 message (1 new, 0 kept), 0 findings" "$WORK/zcheck.out" ||
    fail "zcheck found: $(cat "$WORK/zcheck.out")"
fi

# --- without a setting, nothing starts ------------------------------------------------------
if [ -e /etc/telvane.conf ]; then
  echo "skipped the start without a setting: this machine has /etc/telvane.conf"
else
  code=0
  env -u TELVANE_OFFICE "$ROOT/usr/bin/zmonitor" --forward >"$WORK/zmonitor.out" 2>&1 || code=$?
  [ "$code" -eq 1 ] || fail "zmonitor --forward without an office ended with $code"
  grep -q "^zmonitor: No office is set" "$WORK/zmonitor.out" ||
    fail "zmonitor said: $(cat "$WORK/zmonitor.out")"
  if [[ " ${programs[*]} " == *" zcheck "* ]]; then
    code=0
    env -u TELVANE_OFFICE "$ROOT/usr/bin/zcheck" >"$WORK/zcheck.out" 2>&1 || code=$?
    [ "$code" -eq 2 ] && grep -q "^zcheck: No office is set" "$WORK/zcheck.out" ||
      fail "zcheck without an office ended with $code: $(cat "$WORK/zcheck.out")"
  fi

  TELVANE_OFFICE= start_program zsetup zsetup
  SETUP_PID=$PROGRAM_PID
  box=$(window Telvane) || true
  [ -n "$box" ] || fail "zsetup without an office shows no box"
  keep_screenshot no-office
  grep -q "^zsetup: No office is set" "$WORK/zsetup.out" ||
    fail "zsetup said: $(cat "$WORK/zsetup.out")"
  focus "$box" "the box of zsetup without an office"
  keys Return
  expect_exit "$SETUP_PID" 1 "zsetup without an office"
  [ -z "$(ls -A "$ROOT/usr/bin" | grep -v -x -e zelk -e zsetup -e zmonitor -e zcheck)" ] ||
    fail "zsetup left files among the programs: $(ls -A "$ROOT/usr/bin")"
fi
echo ok
