#!/usr/bin/env bash
# Runs a test program beside a real StatusNotifierItem host: xfce4-panel's tray, in a private
# virtual X server and session bus. Exits 77 (skipped) where the host or a tool is missing.
#   run-with-host.sh <test program> [arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [[ ${1:-} == --inside ]]; then
  shift
  "$XFCONFD" >/dev/null 2>&1 &
  xfce4-panel --disable-wm-check >"$HOME/panel.log" 2>&1 &
  # Qt decides at the tray icon's creation whether a host is there: wait for it first.
  for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
        string:IsStatusNotifierHostRegistered 2>/dev/null | grep -q 'boolean true'; then
      break
    fi
    sleep 0.1
  done
  status=0
  "$@" || status=$?
  xfce4-panel --quit >/dev/null 2>&1 || true
  exit "$status"
fi

xfconfd=$(ls /usr/lib/*/xfce4/xfconf/xfconfd 2>/dev/null | head -1 || true)
for tool in xfce4-panel Xvfb dbus-run-session xdotool import; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
[[ -n $xfconfd ]] || { echo "skipped: xfconfd is missing"; exit 77; }

home=$(mktemp -d)
xvfb=""
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/config/xfce4/xfconf/xfce-perchannel-xml" "$home/runtime" "$home/cache" "$home/data"
chmod 700 "$home/runtime"
cp "$here/xfce4-panel.xml" "$home/config/xfce4/xfconf/xfce-perchannel-xml/"

exec 3<> "$home/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$home/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  display=$(head -1 "$home/displayfd" 2>/dev/null || true)
  [[ -n $display ]] && break
  sleep 0.1
done
[[ -n ${display:-} ]] || { echo "no virtual display"; exit 1; }

export DISPLAY=":$display" HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
  XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" XFCONFD="$xfconfd" NO_AT_BRIDGE=1 \
  QT_QPA_PLATFORM=xcb
dbus-run-session -- "$0" --inside "$@"
