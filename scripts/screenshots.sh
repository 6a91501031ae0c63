#!/usr/bin/env bash
# Takes the pictures in docs/ on a virtual display: the window after
# start-up, the list of bank 1 with a few programs, and the clock prompt,
# with the default language file and the emulator behind COM1.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$root/scripts/screenshots.sh" "$@"
fi

build=${VOREVUDODER_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j2 --target vorevudoder-screenshots vorevudoder-emulator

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

mkdir -p "$root/docs"
cd "$work"
"$root/$build/ui/vorevudoder-screenshots" "$root/docs"
