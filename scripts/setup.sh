#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs everything needed to build, test and run Vorevudoder from
# Debian's packages. Safe to run again: it installs only what is missing.
# Extra package names given as arguments are installed too (scripts/package.sh
# asks for its packaging tools so).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-serialport-dev libgl-dev libfontconfig-dev
  qt6-translations-l10n
  qt6-tools-dev qt6-l10n-tools
  libgtest-dev libgmock-dev
  liberfa-dev
  xvfb xauth
  fonts-dejavu-core
  ser2net python3-serial systemd
  poppler-utils
  libreoffice-calc  # the spreadsheet round trip of the import: 86 MB to fetch, 287 MB installed
  tzdata
  librsvg2-bin gzip
  desktop-file-utils appstream man-db mandoc bash-completion
  openbox xdotool wmctrl x11-utils dbus at-spi2-core python3-pyatspi libgtk-3-bin
  shared-mime-info xdg-utils libglib2.0-bin
  strace  # bench/network_writes.sh counts the write calls of an upload
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
