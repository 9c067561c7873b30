#!/bin/sh
# Runs a program with a private system bus that has no activatable services:
# DBUS_SYSTEM_BUS_ADDRESS points at a dbus-daemon started for the run and stopped after it.
# Usage: with-system-bus.sh PROGRAM [ARGUMENTS...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
state=$(mktemp -d)
dbus-daemon --config-file="$here/private-session-bus.conf" --fork \
  --print-address=3 --print-pid=4 3>"$state/address" 4>"$state/pid"
trap 'kill "$(cat "$state/pid")" 2>/dev/null || true; rm -rf "$state"' EXIT
trap 'exit 130' INT TERM
DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$state/address")
export DBUS_SYSTEM_BUS_ADDRESS
"$@"
