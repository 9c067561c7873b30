# What the tray-host runners share: a private home, a virtual X server, the wait for a tray host,
# and running the test inside the private session bus. Sourced by run-with-host.sh,
# run-with-gnome.sh and run-with-plasma.sh (and start-panel.bash).

# Waits (up to $1 tenths of a second) until a tray host has registered with the session's
# StatusNotifierWatcher; returns 1 if none did.
wait_for_tray_host() {
  local tries=$1
  for _ in $(seq "$tries"); do
    dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
      org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
      string:IsStatusNotifierHostRegistered 2>/dev/null | grep -q 'boolean true' && return 0
    sleep 0.1
  done
  return 1
}

# Waits (up to about 30 s) until two pictures of the screen in a row are alike: what was drawing
# (an animation, a desktop's first paint) has settled.
screen_still() {
  import -window root -depth 8 "rgb:$HOME/screen-last.rgb" 2>/dev/null
  for _ in $(seq 60); do
    import -window root -depth 8 "rgb:$HOME/screen-now.rgb" 2>/dev/null
    cmp -s "$HOME/screen-now.rgb" "$HOME/screen-last.rgb" && return 0
    mv "$HOME/screen-now.rgb" "$HOME/screen-last.rgb"
  done
  return 1
}

# Makes the private home ($home, with config, runtime, cache and data folders), removed on exit
# together with the virtual X server.
make_private_home() {
  home=$(mktemp -d)
  xvfb=""
  trap remove_private_home EXIT
  mkdir -p "$home/config" "$home/runtime" "$home/cache" "$home/data"
  chmod 700 "$home/runtime"
}
remove_private_home() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
  fusermount -u "$home/runtime/doc" 2>/dev/null || true # the document portal's mount
  rm -rf "$home"
}

# Starts a virtual X server with the screen $1 (and further Xvfb arguments) and sets $display.
start_virtual_display() {
  exec 3<>"$home/displayfd"
  Xvfb -displayfd 3 -screen 0 "$@" -nolisten tcp -noreset >"$home/xvfb.log" 2>&1 &
  xvfb=$!
  display=""
  for _ in $(seq 100); do
    display=$(head -1 "$home/displayfd" 2>/dev/null || true)
    [[ -n $display ]] && break
    sleep 0.1
  done
  [[ -n $display ]] || { echo "no virtual display"; exit 1; }
}

# Runs the runner itself again (with --inside and the test's command) in a private session bus:
# the test's output goes to the caller's, and what the bus starts writes to $home/bus.log. With
# $bus_config set, the bus is of that configuration (tests/system/private-session-bus.conf: it
# starts none of the machine's services, a desktop's portal among them).
run_in_private_bus() {
  exec 5>&1 6>&2
  dbus-run-session ${bus_config:+--config-file="$bus_config"} -- "$0" --inside "$@" >"$home/bus.log" 2>&1
}

# Inside the bus: runs the test, then stops what the runner started beside it.
run_test_and_stop_hosts() {
  local status=0
  "$@" >&5 2>&6 || status=$?
  kill $(jobs -p) 2>/dev/null || true
  exit "$status"
}
