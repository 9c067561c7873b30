#!/usr/bin/env bash
# Runs a test in a private home and on a private session bus, and fails it when it changed what it
# could write in the real home.
#
#   in-private-home.sh <home folder> <program> [arguments...]
#
# The home folder is emptied first; HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME and
# XDG_STATE_HOME point into it, XDG_RUNTIME_DIR at a fresh 0700 folder under /tmp (short, for the
# sockets made there), removed afterwards.
#
# The session bus is a dbus-daemon of the test's own (DBUS_SESSION_BUS_ADDRESS), stopped when the
# test ends: nothing the test shows or posts (tray items, notifications) reaches the caller's
# desktop. It activates only the services described in the private home's
# $XDG_DATA_HOME/dbus-1/services (none unless the test puts one there), and those run with the
# private home; a name nobody owns is missing at once. A test that starts its own bus (or its own
# keyring or services on it) does so as before. The caller's ways to its desktop (the X or Wayland
# display, the accessibility bus, the session manager) are not passed on: a test that needs a
# display starts its own (tests/shell/run-in-xvfb.sh).
#
# The program's exit status is kept, unless the test changed the real home (the caller's HOME and
# XDG folders): then it fails (status 1) and the change is shown. What is judged is what the app,
# Qt and the services the app uses would write there, by content (a hash of each file, the type
# and mode of each entry): see watched_names. Anything else in the real home (another program's
# cache, a new file beside them) is left alone, as the test could not have written it.
set -uo pipefail
(($# >= 2)) || { echo "usage: in-private-home.sh <home folder> <program> [arguments...]" >&2; exit 2; }
home=$1
shift
test_name=${home%/}
test_name=${test_name##*/}
[[ -n $test_name ]] || { echo "in-private-home: the home folder has no name" >&2; exit 2; }
real_home=$HOME real_config=${XDG_CONFIG_HOME:-$HOME/.config} real_cache=${XDG_CACHE_HOME:-$HOME/.cache}
real_data=${XDG_DATA_HOME:-$HOME/.local/share} real_state=${XDG_STATE_HOME:-$HOME/.local/state}

# What the app, Qt and the services the app uses write in the real home, and what a test names after
# itself or the system: patterns of paths.
own=(Yorv YorvClient 'orbel*' "$test_name")
watched=(
  # The D-Bus library's autolaunch files, NSS's databases, the X authority file.
  "${own[@]/#/$real_home/}" "$real_home"/{.dbus,.pki,.Xauthority}
  # Qt's own settings (the file dialog's state), dconf's database, the app's autostart entry.
  "${own[@]/#/$real_config/}" "$real_config"/{QtProject.conf,QtProject,dconf}
  "$real_config/autostart/YorvClient.desktop" "$real_config/autostart/$test_name.desktop"
  # Qt's shader caches, dconf's and the keyring's folders, the document portal's (its entry only:
  # where it is mounted, its files are the portal's).
  "${own[@]/#/$real_cache/}" "$real_cache"/{'qtshadercache*','qtpipelinecache*',dconf,doc,'keyring-*'}
  # The keyrings, the portals' permission store.
  "${own[@]/#/$real_data/}" "$real_data"/{keyrings,xdg-desktop-portal,flatpak/db}
  "${own[@]/#/$real_state/}"
)

# What is in the watched paths of the real home: each entry's type, mode and path (a symbolic
# link's target), and each file's content hash. Other file systems mounted there are not entered.
real_home_state() {
  local IFS= pattern path paths=()
  shopt -s nullglob
  for pattern in "${watched[@]}"; do
    for path in $pattern; do [[ -e $path || -L $path ]] && paths+=("$path"); done
  done
  shopt -u nullglob
  ((${#paths[@]})) || return 0
  {
    find "${paths[@]}" -xdev \( -path "$real_cache/doc" -prune -o -true \) -printf '%y %m %p %l\n' 2>/dev/null
    find "${paths[@]}" -xdev \( -path "$real_cache/doc" -prune -o -type f \) -type f -exec md5sum {} + 2>/dev/null
  } | sort -u
}

rm -rf "$home"
mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$home/.local/state" || exit 1
runtime=$(mktemp -d /tmp/orbel-runtime-XXXXXX) || exit 1
chmod 700 "$runtime"
before=$(real_home_state)

export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache
export XDG_DATA_HOME=$home/.local/share XDG_STATE_HOME=$home/.local/state XDG_RUNTIME_DIR=$runtime
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY AT_SPI_BUS_ADDRESS SESSION_MANAGER DBUS_STARTER_ADDRESS \
  DBUS_STARTER_BUS_TYPE
# A home made afresh has no shader cache to read from: the graphics driver's writing one (a thread
# of its own, waited for as the app closes its display) is only work for a loaded machine, and has
# held an app's end past its test's limit.
export MESA_SHADER_CACHE_DISABLE=true
cat >"$runtime/session-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$runtime</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$XDG_DATA_HOME/dbus-1/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
bus_pid=
if dbus-daemon --config-file="$runtime/session-bus.conf" --fork --print-address=3 --print-pid=4 \
  3>"$runtime/bus-address" 4>"$runtime/bus-pid"; then
  bus_pid=$(<"$runtime/bus-pid")
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$runtime/bus-address")
  export DBUS_SESSION_BUS_ADDRESS
else
  echo "in-private-home: no private session bus (dbus-daemon failed)" >&2
  rm -rf "$runtime"
  exit 1
fi

"$@" &
child=$!
# CTest stops a test that runs over its time with SIGTERM (then SIGKILL): pass it on.
trap 'kill -TERM "$child" 2>/dev/null' TERM INT
wait "$child"
status=$?
while kill -0 "$child" 2>/dev/null; do
  wait "$child"
  status=$?
done
kill "$bus_pid" 2>/dev/null
rm -rf "$runtime"

after=$(real_home_state)
if [[ $before != "$after" ]]; then
  echo "in-private-home: the test changed the real home ($real_home):" >&2
  diff --old-line-format='  before: %L' --new-line-format='  after:  %L' --unchanged-line-format= \
    <(echo "$before") <(echo "$after") >&2
  exit 1
fi
exit "$status"
