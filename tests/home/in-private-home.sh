#!/usr/bin/env bash
# Runs a test in a private home, and fails it when the real home changed while it ran.
#
#   in-private-home.sh <home folder> <program> [arguments...]
#
# The home folder is emptied first; HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME and
# XDG_STATE_HOME point into it, XDG_RUNTIME_DIR at a fresh 0700 folder under /tmp (short, for the
# sockets made there), removed afterwards. The program's exit status is kept, unless the real home
# changed: then the test fails (status 1) and the change is shown.
#
# The real home is the caller's HOME and XDG folders. Noted before and after: the names of the
# entries directly in it and in its config, cache, data and state folders, and in full (type, size,
# modification time) the folders the app and the tests would write: the app's own (Yorv), those
# named orbel* or after the test, the D-Bus, X authority and NSS files.
set -uo pipefail
(($# >= 2)) || { echo "usage: in-private-home.sh <home folder> <program> [arguments...]" >&2; exit 2; }
home=$1
shift
test_name=${home##*/}

real_home_state() {
  local config=${XDG_CONFIG_HOME:-$HOME/.config} cache=${XDG_CACHE_HOME:-$HOME/.cache}
  local data=${XDG_DATA_HOME:-$HOME/.local/share} state=${XDG_STATE_HOME:-$HOME/.local/state}
  local folder entry name
  for folder in "$HOME" "$config" "$cache" "$data" "$state"; do
    [[ -d $folder ]] || continue
    for entry in "$folder"/* "$folder"/.*; do
      name=${entry##*/}
      [[ -e $entry && $name != . && $name != .. ]] || continue
      echo "entry $entry"
      case $name in
      Yorv | orbel* | .dbus | .Xauthority | .pki | "$test_name")
        find "$entry" -printf '%y %s %T@ %p\n' 2>/dev/null || true
        ;;
      esac
    done
  done | sort -u
}

rm -rf "$home"
mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$home/.local/state" || exit 1
runtime=$(mktemp -d /tmp/orbel-runtime-XXXXXX) || exit 1
chmod 700 "$runtime"
before=$(real_home_state)

(
  export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache
  export XDG_DATA_HOME=$home/.local/share XDG_STATE_HOME=$home/.local/state XDG_RUNTIME_DIR=$runtime
  exec "$@"
) &
child=$!
# CTest stops a test that runs over its time with SIGTERM (then SIGKILL): pass it on.
trap 'kill -TERM "$child" 2>/dev/null' TERM INT
wait "$child"
status=$?
while kill -0 "$child" 2>/dev/null; do
  wait "$child"
  status=$?
done
rm -rf "$runtime"

after=$(real_home_state)
if [[ $before != "$after" ]]; then
  echo "in-private-home: the test changed the real home ($HOME):" >&2
  diff <(echo "$before") <(echo "$after") >&2
  exit 1
fi
exit "$status"
