#!/usr/bin/env bash
# The tray icon's contrast on real trays, measured from the screen: xfce4-panel (its tray is a
# StatusNotifierItem host) in its light and dark modes, and trayer (XEmbed) plain and tinted, each
# under a light and a dark desktop palette. Starts the tray and a built YorvClient (in a private
# home with no Orbel: the icon shows its glyph without dots), takes the panel's strip from the
# screen and prints the panel's colour and the glyph's strongest contrast on it. Fails when a glyph
# is under 3:1; exits 77 (skipped) where trayer is missing.
#   tests/shell/trayhost/run-with-host.sh tests/shell/trayhost/panel-contrast.sh <YorvClient>
set -euo pipefail
source "$(dirname "$0")/start-panel.bash"
here=$(cd "$(dirname "$0")" && pwd)
app=$(realpath "$1")
command -v trayer >/dev/null || { echo "skipped: trayer is missing"; exit 77; }
status=0
source "$here/../../../scripts/lib/dark-desktop.bash"
export XDG_CURRENT_DESKTOP=XFCE
palette() {
  unset KDE_FULL_SESSION KDE_SESSION_VERSION
  export XDG_CURRENT_DESKTOP=$2
  rm -f "$XDG_CONFIG_HOME/kdeglobals"
  if [[ $1 == dark ]]; then
    dark_desktop_apply "$XDG_CONFIG_HOME"
    export XDG_CURRENT_DESKTOP=KDE${2:+:$2}
  fi
}
strip() {
  import -window root -crop 1024x30+0+0 -depth 8 "rgb:$1"
}
# Waits (up to 30 s) until the strip differs from $1's and two pictures of it in a row are alike.
strip_changed() {
  rm -f "$HOME/settled.rgb"
  for _ in $(seq 60); do
    strip "$HOME/settling.rgb"
    ! cmp -s "$HOME/settling.rgb" "$1" && cmp -s "$HOME/settling.rgb" "$HOME/settled.rgb" && return 0
    mv "$HOME/settling.rgb" "$HOME/settled.rgb"
    sleep 0.25
  done
}
# Waits (up to 20 s) until the session has no StatusNotifierWatcher (the panel has quit).
watcher_gone() {
  for _ in $(seq 200); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
      string:org.kde.StatusNotifierWatcher 2>/dev/null | grep -q 'boolean false' && return 0
    sleep 0.1
  done
}
# Measures the icon once it has come and held still for a second (its start takes seconds on a
# loaded machine); after 60 s, measures what the panel shows.
measure() {
  strip "$HOME/before.rgb"
  "$app" >"$HOME/app.log" 2>&1 &
  pid=$!
  rm -f "$HOME/last.rgb"
  for _ in $(seq 60); do
    sleep 1
    strip "$HOME/strip.rgb"
    ! cmp -s "$HOME/strip.rgb" "$HOME/before.rgb" && cmp -s "$HOME/strip.rgb" "$HOME/last.rgb" && break
    cp "$HOME/strip.rgb" "$HOME/last.rgb"
  done
  printf '%s: ' "$1"
  /usr/bin/python3 "$here/panel-contrast.py" "$HOME/strip.rgb" 1024 30 || status=1
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

for mode in light dark; do
  for palette in light dark; do
    palette "$palette" XFCE
    strip "$HOME/bare.rgb"
    xfconf-query -c xfce4-panel -p /panels/dark-mode -n -t bool -s "$([[ $mode == dark ]] && echo true || echo false)"
    start_panel
    strip_changed "$HOME/bare.rgb" # the panel drawn in its mode
    measure "xfce4-panel, $mode panel, $palette palette"
    xfce4-panel --quit >/dev/null 2>&1 || true
    watcher_gone
  done
done

for tint in plain 0x2a2e32; do
  for palette in light dark; do
    palette "$palette" ""
    options=()
    [[ $tint != plain ]] && options=(--transparent true --alpha 0 --tint "$tint")
    strip "$HOME/bare.rgb"
    trayer --edge top --widthtype percent --width 100 --height 30 "${options[@]}" >/dev/null 2>&1 &
    trayer=$!
    strip_changed "$HOME/bare.rgb" # the tray drawn
    measure "trayer, $tint, $palette palette"
    kill "$trayer" 2>/dev/null || true
    wait "$trayer" 2>/dev/null || true
  done
done
exit "$status"
