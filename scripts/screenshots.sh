#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the pictures in docs/ of the real window, started by scripts/run.sh
# on a virtual display with the emulator behind COM1, and driven with the
# keyboard and mouse as an operator would: the window after start-up, the
# list of bank 1 after a download of the sample programs in
# examples/school-bells.dat, the clock prompt, an upload in progress (the
# emulator paced like the real 9600-baud line) and the week view; a drag in
# the week view and the comparison table, drawn offscreen; the yard light of
# examples/yard-light.rule, a December week computed with the sun command and
# opened in the window, its Sun times dialog with the year and the week view
# with the sun rows; the Devices window and a device's year, drawn offscreen
# against emulators behind ser2net; and a printed page of the sample
# programs, taken from the PDF that export --pdf writes. Needs xdotool and
# ImageMagick (installed here if
# missing) and pdftoppm (poppler-utils, from scripts/setup.sh).
#
# The run happens in a folder of its own, <build>/screenshots-run, made
# afresh each time and kept afterwards for its logs; run/, with the
# operator's settings and the emulator's memory, is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if ! command -v xdotool >/dev/null || ! command -v import >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends xdotool imagemagick
fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$root/scripts/screenshots.sh" "$@"
fi

build=${VOREVUDODER_BUILD_DIR:-build}
work="$root/$build/screenshots-run"
rm -rf "$work"
mkdir -p "$work"
export VOREVUDODER_RUN_DIR="$work"
# The window keeps its preferences (the sun rule of a program file) in the
# run folder, not in the user's configuration folder.
: >"$work/vorevudoder.ini"

# The sample programs, uploaded to the emulator's memory with the command line.
bash scripts/run.sh upload "$root/examples/school-bells.dat"

VOREVUDODER_EMULATOR_OPTIONS=--pace bash scripts/run.sh >/dev/null 2>&1 &
runner=$!
trap 'kill $runner 2>/dev/null || true' EXIT
# The id of the first window whose title matches $1, looked for $2 times
# 0.2 s apart; empty when none appeared.
wait_for_window() {
  local found=""
  for _ in $(seq "$2"); do
    found=$(xdotool search --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] && break
    sleep 0.2
  done
  echo "$found"
}

# F6 in the window $win: its week view, taken as the picture $1.
take_week_view() {
  xdotool windowfocus "$win" 2>/dev/null || true
  xdotool key --window "$win" F6
  local week
  week=$(wait_for_window 'Heti' 50)
  if [ -n "$week" ]; then
    sleep 1
    import -window "$week" "$1"
  else
    echo "The week view for $1 did not appear." >&2
  fi
}

win=$(wait_for_window '^Vorevudoder' 150)
[ -n "$win" ] || { echo "The window did not appear." >&2; exit 1; }
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$win")"
menu=$((HEIGHT - 612))
import -window "$win" docs/main-window.png

# Letöltés > Programok Beolvasása: the download opens the list of bank 1.
# Without a window manager nothing gives the window the keyboard focus.
xdotool windowfocus "$win" 2>/dev/null || true
xdotool key --window "$win" alt+l
sleep 0.5
xdotool key --window "$win" Down Down Return
sleep 2.5
import -window "$win" docs/program-list.png

# The list's exit button, then Letöltés > Dátum / idő: the clock prompt.
xdotool mousemove $((X + 1 + 548 + 75)) $((Y + menu + 1 + 258 + 12)) click 1
sleep 0.7
xdotool key --window "$win" alt+l
sleep 0.5
xdotool key --window "$win" Return
sleep 1
import -window "$win" docs/clock-prompt.png

# Cancel, then Letöltés > Programok Letöltése: the device's programs are
# backed up, then the upload runs; the picture catches it on the line.
xdotool mousemove $((X + 200 + 200 + 60)) $((Y + menu + 46 + 100 + 12)) click 1
sleep 0.5
xdotool key --window "$win" alt+l
sleep 0.5
xdotool key --window "$win" Down Return
sleep 1.5
import -window "$win" docs/transfer.png
# The success message, and any after the read-back, closed with Enter.
sleep 2.5
for _ in 1 2 3; do
  xdotool key Return 2>/dev/null || true
  sleep 0.5
done

# F6: the week view of the programs, in a window of its own.
take_week_view docs/week-view.png

# The week view while a program is dragged, drawn offscreen by the edit
# benchmark from the sample programs.
QT_QPA_PLATFORM=offscreen "$root/$build/bench/vorevudoder-weekedit-bench" --picture docs/week-view-drag.png examples/school-bells.dat \
  || echo "The picture of a drag was not drawn." >&2
# The comparison table of verify, compare and restore, the same way: the
# sample programs against a device that kept three of them otherwise.
QT_QPA_PLATFORM=offscreen "$root/$build/bench/vorevudoder-weekedit-bench" --comparison docs/comparison.png examples/school-bells.dat \
  || echo "The picture of the comparison table was not drawn." >&2

# The Devices window with four devices in four states after a Check (two
# emulators behind ser2net, a port nobody listens on, a missing file), and
# the year of a device with a holiday, drawn offscreen by the Devices
# window's benchmark.
QT_QPA_PLATFORM=offscreen "$root/$build/bench/vorevudoder-devices-window-bench" --pictures docs \
  || echo "The pictures of the Devices window were not drawn." >&2

# End the configurator; run.sh stops the emulator. Without a window manager
# nothing can ask the window to close (destroying it leaves the program
# running), so the program is ended by its process id; it holds no unsaved
# programs.
app=$(xdotool getwindowpid "$win" 2>/dev/null || true)
if [ -n "$app" ]; then
  kill "$app" 2>/dev/null || true
else
  xdotool windowkill "$win" 2>/dev/null || true
fi
wait "$runner" 2>/dev/null || true

# The yard light: the weeks of 15 December and 16 June 2027 computed into
# the sample programs (rows 2-44 to 2-50, output 2) in Budapest's time, and
# the December week opened in the window: the list of bank 1 closed, then
# Programok > Napidők with the same rule for the same week (the rule is then
# kept for the file) and F6, the week view with the sun rows.
rule=$(cat examples/yard-light.rule)
for week in december:2027-12-15 june:2027-06-16; do
  (cd "$work" && "$root/$build/app/vorevudoder" sun "$root/examples/school-bells.dat" "${week%%:*}.dat" \
    --rule "$rule" --week "${week#*:}" --zone Europe/Budapest)
done
# No device is needed: the window is started on its own in the run folder.
(cd "$work" && TZ=Europe/Budapest exec "$root/$build/app/vorevudoder" december.dat) >"$work/sun-window.log" 2>&1 &
runner=$!
win=$(wait_for_window '^Vorevudoder' 150)
[ -n "$win" ] || { echo "The window did not appear with december.dat." >&2; exit 1; }
sleep 2
eval "$(xdotool getwindowgeometry --shell "$win")"
menu=$((HEIGHT - 612))
xdotool mousemove $((X + 1 + 548 + 75)) $((Y + menu + 1 + 258 + 12)) click 1
sleep 0.7
xdotool windowfocus "$win" 2>/dev/null || true
xdotool key --window "$win" alt+p
sleep 0.5
xdotool key --window "$win" n
sun=$(wait_for_window 'Napidők' 50)
if [ -n "$sun" ]; then
  # The dialog starts from a rule on output 2: from Hely back to the box of
  # output 2, off, and output 4 on; then Hét napja, whose sections move on
  # by themselves once they are full.
  xdotool key --window "$sun" alt+h
  sleep 0.3
  xdotool key --window "$sun" --delay 150 shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab \
    space Tab Tab space
  xdotool key --window "$sun" alt+t
  sleep 0.3
  xdotool type --window "$sun" --delay 200 "20271215"
  sleep 6 # the year is computed on a worker thread, afresh after each change
  import -window "$sun" docs/sun-times.png
  xdotool key --window "$sun" Return
  sleep 1
  take_week_view docs/week-view-sun.png
else
  echo "The Sun times dialog did not appear." >&2
fi
kill "$runner" 2>/dev/null || true
wait "$runner" 2>/dev/null || true

# A printed page for the wall: the first page, the week with the firings'
# times, of the PDF that the export writes.
(cd "$work" && "$root/$build/app/vorevudoder" export "$root/examples/school-bells.dat" --pdf printout.pdf)
pdftoppm -png -r 72 -f 1 -l 1 -singlefile "$work/printout.pdf" docs/printout
echo "docs/printout.png docs/comparison.png docs/main-window.png docs/program-list.png docs/clock-prompt.png docs/transfer.png docs/week-view.png docs/week-view-drag.png docs/sun-times.png docs/week-view-sun.png docs/devices-window.png docs/device-year.png"
