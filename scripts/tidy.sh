#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy with the checks of .clang-tidy over every source file of
# the compile database of a build folder (configured and built first, so
# that the generated files exist). Any finding fails the script.
#
#   bash scripts/tidy.sh                   # the folder "build"
#   VOREVUDODER_BUILD_DIR=build-dbg bash scripts/tidy.sh
#   bash scripts/tidy.sh app/cli.cpp       # only the files that match
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if ! command -v run-clang-tidy >/dev/null || ! command -v clang-tidy >/dev/null; then
  echo "clang-tidy is missing: install the Debian package clang-tidy" >&2
  exit 2
fi

build=${VOREVUDODER_BUILD_DIR:-build}
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S . -B "$build" -G Ninja
fi
# The moc files and the generated headers that the sources include.
cmake --build "$build" -j "$(nproc)"

# Only the project's own sources: not the moc and resource files that Qt
# generates into the build folder. Extra arguments narrow the files further.
files=("$root/(app|base|bench|chart|core|device|emulator|fleet|lang|programs|tests|ui)/.*\.cpp$")
if [ "$#" -gt 0 ]; then
  files=("$@")
fi
# The database holds GCC's options; clang leaves out the ones it does not
# know instead of warning about them.
run-clang-tidy -quiet -p "$build" -j "$(nproc)" \
  -extra-arg=-Wno-unknown-warning-option "${files[@]}"
