#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A fleet on this machine: N emulators pacing their bytes at the 9600-baud
# line's speed, each behind its own port of one ser2net on 127.0.0.1 (raw
# and RFC 2217 ports taking turns), for each N of COUNTS (default "20 50").
# Times `fleet status` and `fleet sync` of all of them with the default
# jobs against one device's own command: its read (`download`), and the
# same work as a sync of one device, a backup read, the upload and its
# read-back (`upload --verify --backup`), as ratios, with the CPU time
# (user + system) that each run used. Each figure is the median of RUNS
# runs (default 3). The goal: status at most 1.2 times one read, sync at
# most 1.3 times one device's upload.
#
# Where the time goes: beside the program's own CPU time, each run gives
# the CPU time the device servers (the emulators' paced bytes and ser2net)
# used while it ran, and the load average of the machine before the runs;
# and the program's own share apart from any device: a fleet status of N
# ports that refuse at once against one such port.
#
#   bash bench/fleet.sh [COUNTS] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
counts=${1:-20 50}
runs=${2:-3}
build=${VOREVUDODER_BUILD_DIR:-build}
command -v ser2net >/dev/null || PATH=$PATH:/usr/sbin
command -v ser2net >/dev/null || { echo "ser2net is not installed (bash scripts/setup.sh)" >&2; exit 2; }
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j2 --target vorevudoder vorevudoder-emulator >/dev/null
app=$root/$build/app/vorevudoder
emulator=$root/$build/emulator/vorevudoder-emulator

bench_fleet() {
local count=$1
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Free ports on the loopback address, two per device, and one more per
# device on which nothing will listen.
mapfile -t ports < <(python3 - "$((count * 3))" <<'PY'
import socket, sys
held = []
for _ in range(int(sys.argv[1])):
    s = socket.socket(); s.bind(("127.0.0.1", 0)); held.append(s)
for s in held:
    print(s.getsockname()[1])
PY
)

cp examples/school-bells.dat "$work/due.dat"
: >"$work/ser2net.yaml"
: >"$work/vorevudoder.devices"
for n in $(seq 0 $((count - 1))); do
  "$emulator" --pace --link "$work/tty$n" --state "$work/device$n.state" >"$work/emulator$n.out" 2>/dev/null &
  pids+=($!)
  raw=${ports[$((2 * n))]}
  telnet=${ports[$((2 * n + 1))]}
  cat >>"$work/ser2net.yaml" <<YAML
connection: &raw$n
    accepter: tcp,127.0.0.1,$raw
    connector: serialdev,$work/tty$n,9600n81,local
connection: &telnet$n
    accepter: telnet(rfc2217),tcp,127.0.0.1,$telnet
    connector: serialdev,$work/tty$n,9600n81,local
YAML
  if [ $((n % 2)) -eq 0 ]; then port="socket://127.0.0.1:$raw"; else port="rfc2217://127.0.0.1:$telnet"; fi
  printf '[device%02d]\nport=%s\nprograms=due.dat\n\n' "$n" "$port" >>"$work/vorevudoder.devices"
done
for n in $(seq 0 $((count - 1))); do
  for _ in $(seq 100); do [ -s "$work/emulator$n.out" ] && break; sleep 0.05; done
done
ser2net -n -d -c "$work/ser2net.yaml" -P "$work/ser2net.pid" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  python3 -c "import socket,sys; s=socket.socket(); sys.exit(0 if s.connect_ex(('127.0.0.1', ${ports[$((2 * count - 1))]})) == 0 else 1)" && break
  sleep 0.05
done
sleep 0.3
first="socket://127.0.0.1:${ports[0]}"
cd "$work"

# The CPU time (user + system, in clock ticks) the device servers used so far.
ticks=$(getconf CLK_TCK)
servers_cpu() {
  local total=0 pid fields
  for pid in "${pids[@]}"; do
    read -r -a fields <"/proc/$pid/stat" 2>/dev/null || continue
    total=$((total + fields[13] + fields[14]))
  done
  echo "$total"
}
# One run: wall seconds and CPU seconds of the command, and the CPU seconds
# of the device servers meanwhile, on one line.
measure() {
  local before
  before=$(servers_cpu)
  /usr/bin/time -f '%e %U %S' -o "$work/time" "$app" "$@" >/dev/null 2>"$work/stderr" || true
  awk -v s="$(($(servers_cpu) - before))" -v t="$ticks" '{ printf "%.3f %.3f %.3f\n", $1, $2 + $3, s / t }' "$work/time"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Runs a command RUNS times, after `prepare` each time; prints "wall cpu" medians.
series() {
  local prepare=$1; shift
  : >"$work/series"
  for _ in $(seq "$runs"); do
    $prepare
    measure "$@" >>"$work/series"
  done
  echo "$(cut -d' ' -f1 "$work/series" | median) $(cut -d' ' -f2 "$work/series" | median) $(cut -d' ' -f3 "$work/series" | median)"
}
nothing() { :; }
# Every device holds the due programs after this; and other programs (the
# first bell an hour later) after make_differ.
sed '2s/^08 00 00 08 00 00/09 00 00 09 00 00/' due.dat >other.dat
sed 's/programs=due.dat/programs=other.dat/' vorevudoder.devices >other.devices
make_agree() { "$app" fleet sync --jobs "$count" >/dev/null 2>&1 || true; }
make_differ() { "$app" fleet sync --devices other.devices --jobs "$count" >/dev/null 2>&1 || true; }

# The program alone: every port refuses at once.
for n in $(seq 0 $((count - 1))); do
  printf '[refusing%02d]\nport=socket://127.0.0.1:%d\nprograms=due.dat\n\n' "$n" "${ports[$((2 * count + n))]}" >>refusing.devices
done
head -4 refusing.devices >refusing1.devices
own1=$(series nothing fleet status --devices refusing1.devices)
own=$(series nothing fleet status --devices refusing.devices)

load=$(cut -d' ' -f1 /proc/loadavg)
make_agree
read1=$(series nothing download "$work/read.dat" --port "$first")
upload1=$(series nothing upload due.dat --port "$first" --verify --backup "$work/backups")
make_agree
status=$(series nothing fleet status)
sync=$(series make_differ fleet sync)
"$app" fleet status >/dev/null 2>&1 || echo "warning: not every device agrees after the sync" >&2

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
w() { echo "$1" | cut -d' ' -f1; }
c() { echo "$1" | cut -d' ' -f2; }
e() { echo "$1" | cut -d' ' -f3; }
echo
echo "devices: $count emulators paced at 9600 baud behind ser2net on 127.0.0.1; default jobs; medians of $runs runs"
echo "machine: $(nproc) CPUs, load average $load before the runs"
row() { printf '%-40s %8s %8s %10s %8s %6s\n' "$@"; }
row "" "wall s" "CPU s" "servers s" "ratio" "goal"
row "one device: download (read)" "$(w "$read1")" "$(c "$read1")" "$(e "$read1")" "1.00" ""
row "one device: upload --verify --backup" "$(w "$upload1")" "$(c "$upload1")" "$(e "$upload1")" "1.00" ""
row "fleet status, $count devices" "$(w "$status")" "$(c "$status")" "$(e "$status")" "$(ratio "$(w "$status")" "$(w "$read1")")" "1.20"
row "fleet sync, $count devices" "$(w "$sync")" "$(c "$sync")" "$(e "$sync")" "$(ratio "$(w "$sync")" "$(w "$upload1")")" "1.30"
row "program alone: status, 1 refusing port" "$(w "$own1")" "$(c "$own1")" "" "" ""
row "program alone: status, $count refusing ports" "$(w "$own")" "$(c "$own")" "" "" ""
}

for count in $counts; do
  ( bench_fleet "$count" )
done
