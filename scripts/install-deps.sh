#!/usr/bin/env bash
# Installs the Debian packages rollterm needs to build, run and test, when any is missing. Run as root.
# Every name is a real package (a virtual one never shows as installed, and would send apt-get to the
# network at every run); the package lists are fetched only when something is missing and they are older
# than a day, or when an install from them fails.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6sql6-sqlite libqt6sql6-odbc
  libzint-dev libsqlite3-dev libssl-dev sqlite3 unixodbc unixodbc-dev odbcinst tdsodbc libsqliteodbc
  fonts-noto-cjk fonts-dejavu-core libgtest-dev googletest
  xvfb xauth x11-utils xdotool imagemagick zbar-tools poppler-utils socat
  libcups2-dev cups-daemon cups-client printer-driver-cups-pdf
  help2man dpkg-dev fakeroot lintian adduser cage xwayland qt6-wayland grim systemd
)
# The test server's second, independent client (tedious) runs on Node.js; a machine's own Node.js serves.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  install() { DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"; }
  lists=/var/lib/apt/lists
  if [ -z "$(find "$lists" -maxdepth 1 -name '*_Packages*' -mtime -1 -print -quit 2>/dev/null)" ]; then
    apt-get update
    install
  else
    install || { apt-get update && install; }
  fi
fi
