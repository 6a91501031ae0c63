#!/usr/bin/env bash
# Start-up of the configurator's window, from launching the process to its
# first paint, and its resident memory then; next to a bare Qt window of
# the same size built the same way. The configurator starts as it does for
# the operator: settings file, language file, and its port opened on the
# time-switch emulator. Each program runs N times (default 10); the medians
# are printed. Without a display it starts a virtual one.
#
#   bash bench/startup.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$root/bench/startup.sh" "$@"
fi

runs=${1:-10}
build=${VOREVUDODER_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j2 --target bench_window_startup bench_bare_window vorevudoder-emulator >/dev/null

work=$(mktemp -d)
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

measure() {
  local name=$1 program=$2 wall=() inside=() rss=()
  for _ in $(seq "$runs"); do
    local t0 t1 line
    t0=$(date +%s%N)
    line=$(cd "$work" && "$program")
    t1=$(date +%s%N)
    wall+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')")
    inside+=("$(sed -n 's/.*shown_ms=\([0-9.]*\).*/\1/p' <<<"$line")")
    rss+=("$(sed -n 's/.*rss_kib=\([0-9]*\).*/\1/p' <<<"$line")")
  done
  printf '%-22s %10s %12s %10s\n' "$name" \
    "$(printf '%s\n' "${wall[@]}" | median)" \
    "$(printf '%s\n' "${inside[@]}" | median)" \
    "$(printf '%s\n' "${rss[@]}" | median)"
}

echo "median of $runs runs on ${QT_QPA_PLATFORM:-display $DISPLAY}"
printf '%-22s %10s %12s %10s\n' program "launch ms" "in-main ms" "RSS KiB"
measure "bare Qt window" "$root/$build/bench/bench_bare_window"
measure "configurator window" "$root/$build/bench/bench_window_startup"
