#!/usr/bin/env bash
# Runs a test program where a real StatusNotifierItem host can come and go: xfce4-panel's tray,
# in a private virtual X server and session bus, with the accessibility bus running (the panel
# shows its menus there). The test starts and quits the panel itself ($ORBEL_TRAY_HOST_START,
# "xfce4-panel --quit"). Exits 77 (skipped) where the host or a tool is missing.
#   run-with-host.sh <test program> [arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/host-session.bash"

if [[ ${1:-} == --inside ]]; then
  shift
  "$XFCONFD" >/dev/null 2>&1 5>&- 6>&- &
  "$ATSPI_BUS" --launch-immediately >/dev/null 2>&1 5>&- 6>&- &
  run_test_and_stop_hosts "$@"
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

make_private_home
mkdir -p "$home/config/xfce4/xfconf/xfce-perchannel-xml"
cp "$here/xfce4-panel.xml" "$home/config/xfce4/xfconf/xfce-perchannel-xml/"
start_virtual_display 1024x768x24

export DISPLAY=":$display" HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
  XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" XFCONFD="$xfconfd" ATSPI_BUS="$atspi_bus" \
  QT_QPA_PLATFORM=xcb ORBEL_TRAY_HOST_MENU="$here/host-menu.py"
# Everything the panel needs is started here: a desktop's portal that the machine has (GNOME's,
# installed for its own tests) is not started, as on a machine without it.
bus_config="$here/../../system/private-session-bus.conf"
run_in_private_bus "$@"
