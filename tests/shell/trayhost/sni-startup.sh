#!/usr/bin/env bash
# How long a built YorvClient takes from exec until the StatusNotifierItem host (xfce4-panel's
# tray) reads its icon: the host's first property call on the item's /StatusNotifierItem, as the
# session bus's monitor stamps it. Runs beside the host in run-with-host.sh's private X server and
# buses, the app in a private home with no Orbel (the icon shows before any is found).
#   tests/shell/trayhost/run-with-host.sh tests/shell/trayhost/sni-startup.sh <YorvClient> [runs]
set -euo pipefail
source "$(dirname "$0")/start-panel.bash"
app=$(realpath "$1")
runs=${2:-5}
start_panel
sleep 1
dbus-monitor --session "type='method_call',path='/StatusNotifierItem'" >"$HOME/monitor.txt" 2>/dev/null &
monitor=$!
sleep 0.5
for run in $(seq "$runs"); do
  seen=$(wc -l <"$HOME/monitor.txt")
  start=${EPOCHREALTIME/./}
  "$app" >"$HOME/app.log" 2>&1 &
  pid=$!
  read_at=""
  for _ in $(seq 200); do
    read_at=$(tail -n +$((seen + 1)) "$HOME/monitor.txt" | grep -m1 -o 'time=[0-9.]*' | cut -d= -f2 || true)
    [[ -n $read_at ]] && break
    sleep 0.05
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [[ -z $read_at ]]; then
    echo "run $run: the host never read the icon"
    continue
  fi
  echo "run $run: icon read by the host $(( (${read_at/./} - start) / 1000 )) ms after exec"
  sleep 1
done
kill "$monitor" 2>/dev/null || true
xfce4-panel --quit >/dev/null 2>&1 || true
