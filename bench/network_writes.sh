#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The system calls that carry an upload to a network port: one emulator
# pacing its bytes at the 9600-baud line's speed behind ser2net on
# 127.0.0.1, reached through a raw port and through an RFC 2217 port. Each
# `upload` runs under strace, which counts its write calls (write, writev,
# sendto, sendmsg) by what they write to: the TCP connection, the event
# loops' wake-ups (eventfd) and anything else (the journal, the terminal).
# Printed per upload and per byte the device takes (806: two frames, two
# blocks of 50 records and their checksums), with the upload's wall time,
# the median of RUNS runs (default 3).
#
#   bash bench/network_writes.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-3}
build=${VOREVUDODER_BUILD_DIR:-build}
command -v ser2net >/dev/null || PATH=$PATH:/usr/sbin
command -v ser2net >/dev/null || { echo "ser2net is not installed (bash scripts/setup.sh)" >&2; exit 2; }
command -v strace >/dev/null || { echo "strace is not installed (bash scripts/setup.sh)" >&2; exit 2; }
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j2 --target vorevudoder vorevudoder-emulator vv_netport_module >/dev/null
app=$root/$build/app/vorevudoder
emulator=$root/$build/emulator/vorevudoder-emulator

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The journal and the settings of these runs stay in the scratch folder.
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache

read -r raw telnet < <(python3 - <<'PY'
import socket
held = [socket.socket() for _ in range(2)]
for s in held:
    s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in held))
PY
)
"$emulator" --pace --link "$work/tty" --state "$work/device.state" >"$work/emulator.out" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/emulator.out" ] && break; sleep 0.05; done
cat >"$work/ser2net.yaml" <<YAML
connection: &raw
    accepter: tcp,127.0.0.1,$raw
    connector: serialdev,$work/tty,9600n81,local
connection: &telnet
    accepter: telnet(rfc2217),tcp,127.0.0.1,$telnet
    connector: serialdev,$work/tty,9600n81,local
YAML
ser2net -n -d -c "$work/ser2net.yaml" -P "$work/ser2net.pid" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  python3 -c "import socket,sys; s=socket.socket(); sys.exit(0 if s.connect_ex(('127.0.0.1', $telnet)) == 0 else 1)" && break
  sleep 0.05
done
sleep 0.3
cp examples/school-bells.dat "$work/due.dat"
cd "$work"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# One upload under strace: "socket eventfd other wall-seconds".
traced_upload() {
  local started ended
  started=$(date +%s.%N)
  strace -f -qq -y -e trace=write,writev,sendto,sendmsg -o "$work/trace" "$app" upload due.dat --port "$1" \
    >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
  ended=$(date +%s.%N)
  awk -v wall="$(echo "$ended - $started" | bc)" '
    /^[0-9]+ +(write|writev|sendto|sendmsg)\(/ {
      if ($0 ~ /<(socket|TCP|TCPv6):/) s++; else if ($0 ~ /eventfd/) e++; else o++
    }
    END { printf "%d %d %d %.3f\n", s, e, o, wall }' "$work/trace"
}

echo "upload of $(basename "$root")/examples/school-bells.dat to one emulator paced at 9600 baud behind ser2net"
echo "machine: $(nproc) CPUs, load average $(cut -d' ' -f1 /proc/loadavg); medians of $runs runs"
printf '%-10s %8s %8s %8s %12s %8s\n' "port" "socket" "eventfd" "other" "per byte" "wall s"
for kind in raw rfc2217; do
  if [ "$kind" = raw ]; then url="socket://127.0.0.1:$raw"; else url="rfc2217://127.0.0.1:$telnet"; fi
  : >"$work/series"
  for _ in $(seq "$runs"); do traced_upload "$url" >>"$work/series"; done
  s=$(cut -d' ' -f1 "$work/series" | median)
  e=$(cut -d' ' -f2 "$work/series" | median)
  o=$(cut -d' ' -f3 "$work/series" | median)
  t=$(cut -d' ' -f4 "$work/series" | median)
  printf '%-10s %8s %8s %8s %12s %8s\n' "$kind" "$s" "$e" "$o" \
    "$(awk -v a="$s" -v b="$e" -v c="$o" 'BEGIN { printf "%.3f", (a + b + c) / 806 }')" "$t"
done
