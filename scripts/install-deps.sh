#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent: when everything is present it prints nothing and changes nothing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  # libraries
  libcairo2-dev libx11-dev libxext-dev libxdamage-dev libfontconfig-dev libfreetype-dev libcups2-dev
  # the monitor's forwarding by e-mail (SMTP through libcurl)
  libcurl4-openssl-dev
  # the pinned system font (Nimbus Sans, Helvetica metrics)
  fonts-urw-base35 fontconfig
  # tests, sanitizers, fuzzing, benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  # a private print scheduler for the test of printing through a real print system
  cups-daemon cups-client
  # end-to-end tests on a virtual X server
  xvfb xdotool x11-apps x11-utils xclip imagemagick poppler-utils
  # ...with keys of their own for the letters beyond ASCII that the tests type (xmodmap)
  x11-xserver-utils
  # ...and under a window manager that minimizes, restores and closes windows
  openbox wmctrl
  # the start-up benchmark compares with a GTK dialog; the start-up instruction count (callgrind)
  zenity valgrind
  # the Debian package (cpack with dpkg-shlibdeps) and its test: menu entries, manual pages
  dpkg-dev file desktop-file-utils man-db groff-base bsdextrautils
  # the forwarding tests' SMTP server, run by the system's Python, and their test certificate
  python3 python3-aiosmtpd openssl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
