#!/usr/bin/env bash
# Runs a test program beside a real GNOME Shell (X11, its top bar's tray is the AppIndicator
# extension) in a private virtual X server (1600x1000), session bus, accessibility bus and home.
# The shell stays for the whole run; ORBEL_TRAY_HOST=gnome-shell tells the test so. Exits 77
# (skipped) where GNOME Shell, its extension or a tool is missing (scripts/setup-tray-hosts gnome).
#   run-with-gnome.sh <test program> [arguments...]
#   ORBEL_GNOME_SCHEME=prefer-dark   the desktop's colour scheme at start (default: "default")
# The test learns the desktop's settings folder from ORBEL_GNOME_CONFIG_HOME (it keeps its own).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/host-session.bash"
extension=ubuntu-appindicators@ubuntu.com

# The shell starts in its overview, once its start-up animation has run (seconds on a loaded
# machine): waits (up to 30 s) for the overview to come and closes it, then for the screen to hold
# still (the closing's animation); carries on without it.
overview_active() {
  gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive 2>/dev/null |
    grep -q true
}
leave_the_overview() {
  for _ in $(seq 300); do
    overview_active && break
    sleep 0.1
  done
  for _ in $(seq 100); do
    overview_active || break
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
      --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' >/dev/null 2>&1 || true
    sleep 0.1
  done
  screen_still || true
}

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
  if ! wait_for_tray_host 300; then
    echo "GNOME Shell's tray did not come (its log: below)" >&6
    tail -30 "$HOME/shell.log" >&6
    exit 1
  fi
  leave_the_overview
  run_test_and_stop_hosts "$@"
fi

atspi_bus=$(ls /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher 2>/dev/null | head -1 || true)
for tool in gnome-shell gsettings gdbus dbus-daemon Xvfb dbus-run-session xdotool import; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup-tray-hosts gnome)"; exit 77; }
done
[[ -d /usr/share/gnome-shell/extensions/$extension ]] ||
  { echo "skipped: GNOME Shell's AppIndicator extension is missing (scripts/setup-tray-hosts gnome)"; exit 77; }
[[ -n $atspi_bus ]] || { echo "skipped: at-spi2-core is missing"; exit 77; }
/usr/bin/python3 -c 'import dbusmock' 2>/dev/null || { echo "skipped: python3-dbusmock is missing"; exit 77; }
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  { echo "skipped: python3-gi or gir1.2-atspi-2.0 is missing"; exit 77; }

make_private_home
start_virtual_display 1600x1000x24 +extension GLX

export DISPLAY=":$display" HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
  XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" ATSPI_BUS="$atspi_bus" \
  XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=x11 LIBGL_ALWAYS_SOFTWARE=1 GSETTINGS_BACKEND=keyfile \
  QT_QPA_PLATFORM=xcb ORBEL_TRAY_HOST=gnome-shell ORBEL_TRAY_HOST_MENU="$here/host-menu.py" \
  ORBEL_GNOME_CONFIG_HOME="$home/config"
run_in_private_bus "$@"
