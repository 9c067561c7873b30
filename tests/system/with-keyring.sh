#!/bin/sh
# Runs a test inside a private D-Bus session with an unlocked gnome-keyring as the Secret Service,
# its keyring files in a temporary home. Usage: with-keyring.sh TEST-PROGRAM [ARGUMENTS...]
# The bus activates nothing (private-session-bus.conf): the keyring is started here, and a desktop
# service the machine has installed (a portal, a notification daemon) is never started for a test.
set -eu
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT INT TERM
mkdir -p "$root/data" "$root/config" "$root/runtime"
chmod 700 "$root/runtime"
export HOME="$root" XDG_DATA_HOME="$root/data" XDG_CONFIG_HOME="$root/config" XDG_RUNTIME_DIR="$root/runtime"
export ORBEL_TEST_KEEP_RUNTIME_DIR=1 ORBEL_TEST_SECRET_SERVICE=keyring
dbus-run-session --config-file="$(dirname "$0")/private-session-bus.conf" -- sh -c '
  printf "%s" "keyring-of-the-tests" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  exec "$@"' sh "$@"
