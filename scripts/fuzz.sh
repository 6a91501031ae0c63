#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer harnesses of tests/fuzz with clang and runs them all,
# one after another, for SECONDS in all (default 300), each starting from its
# checked-in corpus in tests/fuzz/corpus/<harness>.
#
#   bash scripts/fuzz.sh [SECONDS]
#
# New inputs that reach new code go to build-fuzz/corpus/<harness>. A finding
# (a broken property, a crash, a sanitizer report) is written to
# build-fuzz/findings/<harness>/ and makes the script fail; copy it into
# tests/fuzz/corpus/<harness> so that every build replays it from then on.
# clang and libFuzzer are installed from Debian's packages when missing; the
# ordinary build and the tests do not need them.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-300}
build=${VOREVUDODER_FUZZ_DIR:-build-fuzz}
harnesses=(programfile languagefile settings portmap texttoint devicecommands emulator pacing csvimport devicesfile rfc2217 decodedtexts)

bash scripts/setup.sh
missing=()
for p in clang libclang-rt-dev; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVOREVUDODER_FUZZ=ON
cmake --build "$build" -j "$(nproc)" --target vorevudoder_fuzzers

each=$(( seconds / ${#harnesses[@]} ))
[ "$each" -ge 1 ] || each=1
failed=0
printf '%-16s %12s %14s %s\n' harness inputs/s inputs findings > "$build/fuzz-summary.txt"
for name in "${harnesses[@]}"; do
  corpus="$build/corpus/$name"
  findings="$build/findings/$name"
  mkdir -p "$corpus" "$findings"
  log="$build/fuzz-$name.log"
  echo "== $name: $each s"
  status=0
  "$build/tests/fuzz/fuzz_$name" -max_total_time="$each" -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "tests/fuzz/corpus/$name" > "$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  found=$(find "$findings" -type f | wc -l)
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    tail -n 30 "$log"
  fi
  printf '%-16s %12s %14s %s\n' "$name" "${rate:-?}" "${runs:-?}" "$found" >> "$build/fuzz-summary.txt"
done
cat "$build/fuzz-summary.txt"
exit "$failed"
