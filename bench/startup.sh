#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of the configurator's window, from launching the process to its
# first paint, and its resident memory and number of mapped shared libraries
# then; next to a bare Qt window of the same size built the same way. The
# configurator starts as it does for the operator: settings file, language
# file, and its port opened on the time-switch emulator. Each program runs N
# times (default 51), the two taking turns; the medians and their ratios are
# printed, with the load average before and after the runs. Without a
# display it starts a virtual one, and without a D-Bus session bus a private
# one. With --callgrind, each program runs once under valgrind's callgrind
# instead, and the instructions executed up to the first paint are printed,
# those of all its threads and those of the window's thread alone (steady
# where timings are not, on a busy machine). With --memory, each program
# runs once and the resident memory at the first paint is broken down by
# mapping (file and kind of pages), the configurator's beside the bare
# window's.
#
#   bash bench/startup.sh [N]
#   bash bench/startup.sh --callgrind
#   bash bench/startup.sh --memory
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$root/bench/startup.sh" "$@"
fi
# A desktop session has a D-Bus session bus, which Qt asks at start-up (the
# accessibility bus, the global menu bar). Without one, libdbus tries to
# start one at every start (dbus-launch), which no operator's session does;
# the bench then gives both programs a private session bus of their own.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- bash "$root/bench/startup.sh" "$@"
fi

callgrind=false
memory=false
if [ "${1:-}" = --callgrind ]; then
  callgrind=true
  shift
elif [ "${1:-}" = --memory ]; then
  memory=true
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
# Preferences, the journal and the cache of their own: what the machine's
# user has gathered there is not part of the program's start. The cache
# (the decoded language texts) is filled by the first start of the window,
# as by an operator's first start; the starts measured find it filled.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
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
# Those of all its threads, or with --separate-threads=yes those of the
# window's thread alone (the dump at the paint is of the thread that
# painted).
instructions_once() {
  local out=$work/callgrind.out
  rm -f "$out" "$out".*
  (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$out" "${@:2}" "$1" >/dev/null 2>&1)
  awk '/^totals:/ { print $2; exit }' "$(ls "$out".1* | head -1)"
}
if $callgrind; then
  # One start of each first, as before the timed runs below.
  start_once "$bare" >/dev/null
  start_once "$window" >/dev/null
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  ir_bare=$(instructions_once "$bare")
  ir_window=$(instructions_once "$window")
  ir_bare_main=$(instructions_once "$bare" --separate-threads=yes)
  ir_window_main=$(instructions_once "$window" --separate-threads=yes)
  echo "instructions up to the first paint under callgrind; load average $load"
  printf '%-22s %14s %16s\n' program "all threads" "window's thread"
  printf '%-22s %14s %16s\n' "bare Qt window" "$ir_bare" "$ir_bare_main" "configurator window" "$ir_window" "$ir_window_main"
  awk -v a="$ir_bare" -v b="$ir_window" -v c="$ir_bare_main" -v d="$ir_window_main" \
    'BEGIN { printf "%-22s %13.2fx %15.2fx\n", "configurator / bare", b / a, d / c }'
  exit 0
fi
# Resident KiB per mapping of a copy of /proc/PID/smaps: file (or kind of
# anonymous memory) and whether its pages are code, written or read only.
rss_by_mapping() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / {
         name = (NF >= 6) ? $6 : "[anonymous]"
         sub(/.*\/bench_(bare_window|window_startup)$/, "[program]", name)
         key = name ($2 ~ /x/ ? " code" : $2 ~ /w/ ? " written" : " read-only")
       }
       /^Rss:/ { rss[key] += $2 }
       END { for (k in rss) print k "\t" rss[k] }' "$1" | sort
}
if $memory; then
  start_once "$bare" >/dev/null
  start_once "$window" >/dev/null
  (cd "$work" && VV_BENCH_SMAPS=$work/bare.smaps "$bare" >/dev/null && VV_BENCH_SMAPS=$work/window.smaps "$window" >/dev/null)
  echo "resident KiB at the first paint by mapping, where the two differ by 32 KiB or more"
  join -t $'\t' -a 1 -a 2 -e 0 -o 0,1.2,2.2 <(rss_by_mapping "$work/bare.smaps") <(rss_by_mapping "$work/window.smaps") |
    awk -F '\t' '{ d = $3 - $2; tb += $2; tw += $3; if (d >= 32 || d <= -32) printf "%8d %8d %8d  %s\n", $2, $3, d, $1 }
                 END { printf "%8d %8d %8d  %s\n", tb, tw, tw - tb, "all" }' |
    sort -k3,3nr | sed '1i\    bare   window     more  mapping'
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

echo "median of $runs runs on ${QT_QPA_PLATFORM:-display $DISPLAY}${DBUS_SESSION_BUS_ADDRESS:+ with a session bus}; load average $load_before before, $load_after after"
printf '%-22s %10s %12s %10s %10s\n' program "launch ms" "in-main ms" "RSS KiB" libraries
printf '%-22s %10s %12s %10s %10s\n' "bare Qt window" "${figure[bare1]}" "${figure[bare2]}" "${figure[bare3]}" "${figure[bare4]}"
printf '%-22s %10s %12s %10s %10s\n' "configurator window" "${figure[window1]}" "${figure[window2]}" "${figure[window3]}" "${figure[window4]}"
awk -v l1="${figure[bare1]}" -v l2="${figure[window1]}" -v m1="${figure[bare2]}" -v m2="${figure[window2]}" \
    -v r1="${figure[bare3]}" -v r2="${figure[window3]}" \
    'BEGIN { printf "%-22s %9.2fx %11.2fx %9.2fx\n", "configurator / bare", l2 / l1, m2 / m1, r2 / r1 }'
