#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of the configurator's window, from launching the process to its
# first paint, and its resident memory and number of mapped shared libraries
# then; next to a bare Qt window of the same size built the same way. The configurator starts as it does for
# the operator: settings file, language file, and its port opened on the
# time-switch emulator. Each program runs N times (default 51), the two
# taking turns; the medians and their ratios are printed, with the load
# average before and after the runs. Without a display it starts a virtual
# one. With --callgrind, each program runs once under valgrind's callgrind
# instead, and the instructions executed up to the first paint are printed
# (steady where timings are not, on a busy machine).
#
#   bash bench/startup.sh [N]
#   bash bench/startup.sh --callgrind
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$root/bench/startup.sh" "$@"
fi

callgrind=false
if [ "${1:-}" = --callgrind ]; then
  callgrind=true
  shift
fi
runs=${1:-51}
build=${VOREVUDODER_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j2 --target bench_window_startup bench_bare_window vorevudoder-emulator >/dev/null

work=$(mktemp -d)
# A runtime folder of their own, as a desktop session gives them.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
# Preferences and the journal of their own: what the machine's user has
# gathered there is not part of the program's start.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
"$root/$build/emulator/vorevudoder-emulator" --link "$work/timeswitch" >"$work/emulator.out" 2>/dev/null &
emulator=$!
cleanup() {
  kill "$emulator" 2>/dev/null || true
  wait "$emulator" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/emulator.out" ] && break; sleep 0.05; done
printf 'SP:COM1\r\n%s' "$root/data/qrvllnghun.lng" >"$work/vorevudoder.cfg"
echo "COM1=$work/timeswitch" >"$work/vorevudoder.ports"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One start of a program: wall time from launch to its first paint (the
# program tells when it painted), the time it reported from main to that
# paint, its resident memory and the shared libraries it had mapped then.
start_once() {
  local program=$1 t0 line
  t0=$(date +%s%N)
  line=$(cd "$work" && "$program")
  sed -n 's/.*shown_ms=\([0-9.]*\) rss_kib=\([0-9]*\) painted_at_ns=\([0-9]*\) libraries=\([0-9]*\).*/\1 \2 \3 \4/p' <<<"$line" |
    awk -v t0="$t0" '{ printf "%.1f %s %s %s\n", ($3 - t0) / 1e6, $1, $2, $4 }'
}

bare=$root/$build/bench/bench_bare_window
window=$root/$build/bench/bench_window_startup

# The instructions of one start up to its first paint: the program dumps
# them at that point (bench/firstshown.h), apart from those of its end.
instructions_once() {
  local out=$work/callgrind.out
  rm -f "$out" "$out".*
  (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$out" "$1" >/dev/null 2>&1)
  awk '/^totals:/ { print $2; exit }' "$out".1
}
if $callgrind; then
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  ir_bare=$(instructions_once "$bare")
  ir_window=$(instructions_once "$window")
  echo "instructions up to the first paint under callgrind; load average $load"
  printf '%-22s %14s\n' "bare Qt window" "$ir_bare" "configurator window" "$ir_window"
  awk -v a="$ir_bare" -v b="$ir_window" 'BEGIN { printf "%-22s %13.2fx\n", "configurator / bare", b / a }'
  exit 0
fi
# The two programs take turns, so that whatever else the machine does
# falls on both alike; a first start of each warms the file cache.
start_once "$bare" >/dev/null
start_once "$window" >/dev/null
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
: >"$work/bare.runs"
: >"$work/window.runs"
for _ in $(seq "$runs"); do
  start_once "$bare" >>"$work/bare.runs"
  start_once "$window" >>"$work/window.runs"
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

column_median() { awk -v c="$2" '{ print $c }' "$1" | median; }
declare -A figure
for name in bare window; do
  for column in 1 2 3 4; do
    figure[$name$column]=$(column_median "$work/$name.runs" "$column")
  done
done

echo "median of $runs runs on ${QT_QPA_PLATFORM:-display $DISPLAY}; load average $load_before before, $load_after after"
printf '%-22s %10s %12s %10s %10s\n' program "launch ms" "in-main ms" "RSS KiB" libraries
printf '%-22s %10s %12s %10s %10s\n' "bare Qt window" "${figure[bare1]}" "${figure[bare2]}" "${figure[bare3]}" "${figure[bare4]}"
printf '%-22s %10s %12s %10s %10s\n' "configurator window" "${figure[window1]}" "${figure[window2]}" "${figure[window3]}" "${figure[window4]}"
awk -v l1="${figure[bare1]}" -v l2="${figure[window1]}" -v m1="${figure[bare2]}" -v m2="${figure[window2]}" \
    -v r1="${figure[bare3]}" -v r2="${figure[window3]}" \
    'BEGIN { printf "%-22s %9.2fx %11.2fx %9.2fx\n", "configurator / bare", l2 / l1, m2 / m1, r2 / r1 }'
