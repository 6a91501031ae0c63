#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package: a Release build for the prefix /usr with
# Debian's hardening flags in build-package/ (VOREVUDODER_PACKAGE_DIR names
# another folder), `cpack -G DEB` there, then lintian on the package. Prints
# the package's size and lintian's whole output; fails when lintian reports
# an error. Arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh dpkg-dev fakeroot file lintian
build=${VOREVUDODER_PACKAGE_DIR:-build-package}

eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DVOREVUDODER_BENCHMARKS=OFF "$@"
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/vorevudoder_*.deb
(cd "$build" && cpack -G DEB)

deb=$(ls "$build"/vorevudoder_*.deb)
echo
echo "== $deb: $(stat -c %s "$deb") bytes"
dpkg-deb --info "$deb"
echo "== lintian"
# lintian exits non-zero on errors; its output is shown either way.
lintian --info --display-info "$deb"
