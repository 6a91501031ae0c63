#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The systemd examples of examples/fleet: the user the service runs as is
# one that the sysusers snippet beside it creates (tried in a scratch root),
# and systemd-analyze verify finds nothing to say about the service and the
# timer. Skipped (77) where systemd's tools are missing.
set -eu
examples=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if ! command -v systemd-sysusers >/dev/null || ! command -v systemd-analyze >/dev/null; then
    echo "systemd-sysusers or systemd-analyze is not installed" >&2
    exit 77
fi

service=$examples/vorevudoder-fleet.service
user=$(sed -n 's/^User=//p' "$service")
group=$(sed -n 's/^Group=//p' "$service")

mkdir -p "$scratch/root/etc"
: >"$scratch/root/etc/passwd"
echo "dialout:x:20:" >"$scratch/root/etc/group"
systemd-sysusers --root="$scratch/root" "$examples/vorevudoder-fleet.sysusers"
grep -q "^$user:x:[0-9]*:[0-9]*:.*:/var/lib/vorevudoder:" "$scratch/root/etc/passwd" || {
    echo "the sysusers snippet does not create the service's user $user" >&2
    exit 1
}
grep -q "^$group:x:" "$scratch/root/etc/group" || {
    echo "the sysusers snippet does not create the service's group $group" >&2
    exit 1
}
grep -q "^dialout:x:20:$user\$" "$scratch/root/etc/group" || {
    echo "the user $user is not put into dialout" >&2
    exit 1
}

# verify reads the service by the name the timer starts it by.
cp "$service" "$examples/vorevudoder-fleet.timer" "$scratch/"
said=$(cd "$scratch" && systemd-analyze verify --man=no ./vorevudoder-fleet.service ./vorevudoder-fleet.timer 2>&1) || {
    printf '%s\n' "$said" >&2
    exit 1
}
# The program itself is not installed here; anything else it says counts.
said=$(printf '%s\n' "$said" | grep -v -e '^$' -e '/usr/bin/vorevudoder' || true)
if [ -n "$said" ]; then
    printf '%s\n' "$said" >&2
    exit 1
fi
