#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the dependencies, builds everything and runs every test.
# Extra arguments go to CMake's configure step, for example
#   bash scripts/test.sh -DVOREVUDODER_SANITIZE=ON
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build=${VOREVUDODER_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja "$@"
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
