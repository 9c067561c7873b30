#!/usr/bin/env bash
# Runs a test program where a real StatusNotifierItem host can come and go: xfce4-panel's tray,
# in a private virtual X server and session bus, with the accessibility bus running (the panel
# shows its menus there). The test starts and quits the panel itself ($ORBEL_TRAY_HOST_START,
# "xfce4-panel --quit"). Exits 77 (skipped) where the host or a tool is missing.
#   run-with-host.sh <test program> [arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [[ ${1:-} == --inside ]]; then
  shift
  "$XFCONFD" >/dev/null 2>&1 5>&- 6>&- &
  "$ATSPI_BUS" --launch-immediately >/dev/null 2>&1 5>&- 6>&- &
  status=0
  # The test's output goes to the caller's; whatever the buses start writes to the bus log, so
  # that nothing left running keeps the caller's output open.
  "$@" >&5 2>&6 || status=$?
  kill $(jobs -p) 2>/dev/null || true
  exit "$status"
fi

xfconfd=$(ls /usr/lib/*/xfce4/xfconf/xfconfd 2>/dev/null | head -1 || true)
atspi_bus=$(ls /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher 2>/dev/null | head -1 || true)
for tool in xfce4-panel Xvfb dbus-run-session xdotool import; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
[[ -n $xfconfd ]] || { echo "skipped: xfconfd is missing"; exit 77; }
[[ -n $atspi_bus ]] || { echo "skipped: at-spi2-core is missing"; exit 77; }
# Debian's Python, which has the GObject bindings (another python3 may come first on PATH).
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
  XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" XFCONFD="$xfconfd" ATSPI_BUS="$atspi_bus" \
  QT_QPA_PLATFORM=xcb ORBEL_TRAY_HOST_MENU="$here/host-menu.py"
exec 5>&1 6>&2
dbus-run-session -- "$0" --inside "$@" >"$home/bus.log" 2>&1
