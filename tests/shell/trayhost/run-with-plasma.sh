#!/usr/bin/env bash
# Runs a test program beside a real Plasma desktop: openbox, kded5 (its StatusNotifierWatcher) and
# plasmashell, whose default layout has a bottom panel with the system tray, in a private virtual
# X server (1600x1000), session bus and home. The colour scheme comes from $ORBEL_PLASMA_SCHEME:
# BreezeLight (default), BreezeDark, or Twilight (Breeze Light's colours, the dark Plasma theme).
# Exits 77 (skipped) where Plasma or a tool is missing.
#   run-with-plasma.sh <test program> [arguments...]
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/host-session.bash"

if [[ ${1:-} == --inside ]]; then
  shift
  openbox >"$HOME/openbox.log" 2>&1 5>&- 6>&- &
  kded5 >"$HOME/kded5.log" 2>&1 5>&- 6>&- &
  for _ in $(seq 200); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
      string:org.kde.StatusNotifierWatcher 2>/dev/null | grep -q 'boolean true' && break
    sleep 0.1
  done
  plasmashell >"$HOME/plasmashell.log" 2>&1 5>&- 6>&- &
  wait_for_tray_host 600 || true
  # The panel drawn along the screen's bottom (its icons and clock: many colours, where the screen
  # starts black), then the desktop's first paint settled.
  for _ in $(seq 300); do
    (($(import -window root -crop 1600x44+0+956 -format %k info: 2>/dev/null || echo 0) > 10)) && break
    sleep 0.1
  done
  screen_still || true
  run_test_and_stop_hosts "$@"
fi

for tool in plasmashell kded5 openbox Xvfb dbus-run-session xdotool import; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup-tray-hosts plasma)"; exit 77; }
done
scheme=${ORBEL_PLASMA_SCHEME:-BreezeLight}
colours=/usr/share/color-schemes/${scheme/Twilight/BreezeLight}.colors
[[ -f $colours ]] || { echo "skipped: $colours is missing"; exit 77; }

make_private_home
{ printf '[General]\nColorScheme=%s\n\n' "${scheme/Twilight/BreezeLight}"; grep -v '^ColorScheme=' "$colours"; } \
  >"$home/config/kdeglobals"
case $scheme in
  Twilight) printf '[Theme]\nname=breeze-dark\n' >"$home/config/plasmarc" ;;
esac
# No screen locker, no first-run tips over the desktop.
printf '[Daemon]\nAutolock=false\nLockOnResume=false\n' >"$home/config/kscreenlockerrc"

start_virtual_display 1600x1000x24 +extension GLX

export DISPLAY=":$display" HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
  XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true \
  KDE_SESSION_VERSION=5 QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
run_in_private_bus "$@"
