#!/usr/bin/env bash
# Installs the Debian packages rollterm needs to build, run and test, when any is missing. Run as root.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6serialport6-dev libqt6sql6-sqlite libqt6sql6-odbc
  libzint-dev libsqlite3-dev libssl-dev sqlite3 unixodbc unixodbc-dev odbcinst tdsodbc libsqliteodbc
  fonts-noto-cjk fonts-dejavu-core libgtest-dev googletest
  xvfb xauth x11-utils xdotool imagemagick zbar-tools poppler-utils socat
  libcups2-dev cups-daemon cups-client printer-driver-cups-pdf
  help2man dpkg-dev fakeroot lintian adduser cage xwayland qt6-wayland grim systemd
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
