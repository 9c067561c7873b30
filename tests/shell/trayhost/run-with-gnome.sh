#!/usr/bin/env bash
# Runs a test program beside a real GNOME Shell (X11, its top bar's tray is the AppIndicator
# extension) in a private virtual X server (1600x1000), session bus, accessibility bus and home.
# The shell stays for the whole run; ORBEL_TRAY_HOST=gnome-shell tells the test so. Exits 77
# (skipped) where GNOME Shell, its extension or a tool is missing (scripts/setup-tray-hosts gnome).
#   run-with-gnome.sh <test program> [arguments...]
#   ORBEL_GNOME_SCHEME=prefer-dark   the desktop's colour scheme at start (default: "default")
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
extension=ubuntu-appindicators@ubuntu.com
watcherService=org.kde.StatusNotifierWatcher

if [[ ${1:-} == --inside ]]; then
  shift
  # A private system bus where a mock login manager answers the shell (there is no real session).
  dbus-daemon --session --nofork --print-address=1 >"$HOME/system-bus" 2>/dev/null 5>&- 6>&- &
  for _ in $(seq 100); do
    [[ -s $HOME/system-bus ]] && break
    sleep 0.1
  done
  DBUS_SYSTEM_BUS_ADDRESS=$(head -1 "$HOME/system-bus")
  export DBUS_SYSTEM_BUS_ADDRESS
  /usr/bin/python3 -m dbusmock --system --template logind >/dev/null 2>&1 5>&- 6>&- &
  for _ in $(seq 100); do
    dbus-send --system --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 \
      org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 && break
    sleep 0.1
  done
  "$ATSPI_BUS" --launch-immediately >/dev/null 2>&1 5>&- 6>&- &
  gsettings set org.gnome.shell enabled-extensions "['$extension']"
  gsettings set org.gnome.shell disable-user-extensions false
  gsettings set org.gnome.desktop.interface color-scheme "${ORBEL_GNOME_SCHEME:-default}"
  gsettings set org.gnome.desktop.interface toolkit-accessibility true
  gnome-shell --x11 --replace >"$HOME/shell.log" 2>&1 5>&- 6>&- &
  registered=false
  for _ in $(seq 300); do
    if dbus-send --session --print-reply --dest=$watcherService /StatusNotifierWatcher \
      org.freedesktop.DBus.Properties.Get string:$watcherService \
      string:IsStatusNotifierHostRegistered 2>/dev/null | grep -q 'boolean true'; then
      registered=true
      break
    fi
    sleep 0.1
  done
  if ! $registered; then
    echo "GNOME Shell's tray did not come (its log: below)" >&6
    tail -30 "$HOME/shell.log" >&6
    exit 1
  fi
  sleep 2
  xdotool key Escape # leaves the overview the shell starts in
  sleep 1
  status=0
  "$@" >&5 2>&6 || status=$?
  kill $(jobs -p) 2>/dev/null || true
  exit "$status"
fi

atspi_bus=$(ls /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher 2>/dev/null | head -1 || true)
for tool in gnome-shell gsettings dbus-daemon Xvfb dbus-run-session xdotool import; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup-tray-hosts gnome)"; exit 77; }
done
[[ -d /usr/share/gnome-shell/extensions/$extension ]] ||
  { echo "skipped: GNOME Shell's AppIndicator extension is missing (scripts/setup-tray-hosts gnome)"; exit 77; }
[[ -n $atspi_bus ]] || { echo "skipped: at-spi2-core is missing"; exit 77; }
/usr/bin/python3 -c 'import dbusmock' 2>/dev/null || { echo "skipped: python3-dbusmock is missing"; exit 77; }
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  { echo "skipped: python3-gi or gir1.2-atspi-2.0 is missing"; exit 77; }

home=$(mktemp -d)
xvfb=""
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
  fusermount -u "$home/runtime/doc" 2>/dev/null || true # the document portal's mount
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/config" "$home/runtime" "$home/cache" "$home/data"
chmod 700 "$home/runtime"

exec 3<> "$home/displayfd"
Xvfb -displayfd 3 -screen 0 1600x1000x24 +extension GLX -nolisten tcp >"$home/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  display=$(head -1 "$home/displayfd" 2>/dev/null || true)
  [[ -n $display ]] && break
  sleep 0.1
done
[[ -n ${display:-} ]] || { echo "no virtual display"; exit 1; }

export DISPLAY=":$display" HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
  XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" ATSPI_BUS="$atspi_bus" \
  XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=x11 LIBGL_ALWAYS_SOFTWARE=1 GSETTINGS_BACKEND=keyfile \
  QT_QPA_PLATFORM=xcb ORBEL_TRAY_HOST=gnome-shell ORBEL_TRAY_HOST_MENU="$here/host-menu.py"
exec 5>&1 6>&2
dbus-run-session -- "$0" --inside "$@" >"$home/bus.log" 2>&1
