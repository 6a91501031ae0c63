#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the configurator and the time-switch emulator, and starts the
# window with the emulator behind COM1.
#
#   bash scripts/run.sh                 # on a desktop
#   xvfb-run -a bash scripts/run.sh     # on a machine without a display
#   bash scripts/run.sh --xvfb          # the same: starts its own virtual display
#
# Everything the run keeps lives in ./run, or in the folder named by
# VOREVUDODER_RUN_DIR (relative to the repository): the settings file, the
# ports file that maps COM1 to the emulator, the emulator's device memory
# (device.state) and its log, and any program file saved with a relative
# name. Other arguments go to the configurator; a command-line mode command
# (for example "upload FILE.dat" or "list FILE.dat") needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

own_display=0
args=()
for a in "$@"; do
  case "$a" in
    --xvfb) own_display=1 ;;
    *) args+=("$a") ;;
  esac
done

bash scripts/setup.sh

# A first argument that is not an option is a command of the command-line
# mode, which opens no window.
command_line=0
if [ "${#args[@]}" -gt 0 ] && [ "${args[0]#-}" = "${args[0]}" ]; then
  command_line=1
fi

if [ "$command_line" = 0 ] && [ "$own_display" = 1 ] && [ -z "${VOREVUDODER_XVFB_STARTED:-}" ]; then
  export VOREVUDODER_XVFB_STARTED=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$root/scripts/run.sh" "${args[@]}"
fi
if [ "$command_line" = 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display to show the window on. Start it on a virtual one with" >&2
  echo "  xvfb-run -a bash scripts/run.sh" >&2
  echo "or let this script start one: bash scripts/run.sh --xvfb" >&2
  exit 1
fi

build=${VOREVUDODER_BUILD_DIR:-build}
# Only the two programs are built; the configuration is left as it is, so
# that the same folder still builds the tests.
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target vorevudoder vorevudoder-emulator

run=${VOREVUDODER_RUN_DIR:-run}
case "$run" in
  /*) ;;
  *) run="$root/$run" ;;
esac
mkdir -p "$run"
rm -f "$run/emulator.out"
# VOREVUDODER_EMULATOR_OPTIONS adds options of the emulator, for example
# --pace to see a transfer at the real line's speed.
"$root/$build/emulator/vorevudoder-emulator" --verbose ${VOREVUDODER_EMULATOR_OPTIONS:-} --state "$run/device.state" --link "$run/timeswitch" \
  >"$run/emulator.out" 2>"$run/emulator.log" &
emulator=$!
stop_emulator() {
  kill "$emulator" 2>/dev/null || true
  wait "$emulator" 2>/dev/null || true
}
trap stop_emulator EXIT

# The emulator prints its terminal's path once the link is in place.
for _ in $(seq 100); do
  [ -s "$run/emulator.out" ] && break
  if ! kill -0 "$emulator" 2>/dev/null; then
    echo "The emulator did not start:" >&2
    cat "$run/emulator.log" >&2
    exit 1
  fi
  sleep 0.05
done
if [ ! -s "$run/emulator.out" ]; then
  echo "The emulator did not report its terminal." >&2
  exit 1
fi
echo "COM1=$run/timeswitch" >"$run/vorevudoder.ports"
# The run folder keeps its own settings file, as the window writes one:
# without it the window would keep its settings in the user's configuration
# folder instead.
if [ ! -e "$run/vorevudoder.cfg" ]; then
  printf 'SP:COM1\r\nqrvllnghun.lng' >"$run/vorevudoder.cfg"
fi

# The settings file and the program files are looked for in the working
# folder; the shipped language files are found next to the executable.
cd "$run"
status=0
"$root/$build/app/vorevudoder" "${args[@]}" || status=$?
exit "$status"
