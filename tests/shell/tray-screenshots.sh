#!/usr/bin/env bash
# Screenshots of the tray icon and its menu: the app (a built YorvClient) runs in a virtual X
# server with an XEmbed tray (trayer) against the simulated Orbel on loopback, in a private home
# and keyring; xdotool clicks the tray icon and the menu is captured. Also reports how long the
# tray icon takes to appear and the app's resident memory.
#
#   tests/shell/tray-screenshots.sh <YorvClient> <output folder> [--signed-in]
set -euo pipefail
app=$(realpath "$1")
out=$(realpath -m "$2")
signed_in=0
[[ ${3:-} == --signed-in ]] && signed_in=1
cd "$(dirname "$0")/../.."
mkdir -p "$out"

work=$(mktemp -d)
pids=()
cleanup() {
  exec 3>&- || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
mkdir -p "$XDG_CONFIG_HOME/Yorv" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The simulated Orbel; it ends when its standard input (descriptor 3) closes.
host=127.0.0.2
mkfifo "$work/peer-input"
node tests/peer/server.js --host "$host" --port 0 --control-port 0 --cert-dir "$work/cert" \
  <"$work/peer-input" >"$work/peer-output" 2>"$work/peer-errors" &
pids+=($!)
exec 3>"$work/peer-input"
for _ in $(seq 100); do [[ -s $work/peer-output ]] && break; sleep 0.1; done
read -r ready port _ fingerprint <"$work/peer-output" || true
[[ ${ready:-} == ready ]] || { cat "$work/peer-errors" >&2; exit 1; }
# The network services: a NetworkManager mock on a private system bus, whose active connection
# "Yorv Tarnic Orbel" leads to the simulated Orbel.
dbus-daemon --config-file=tests/system/private-session-bus.conf --fork \
  --print-address=4 --print-pid=5 4>"$work/bus-address" 5>"$work/bus-pid"
pids+=("$(cat "$work/bus-pid")")
DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$work/bus-address")
export DBUS_SYSTEM_BUS_ADDRESS
/usr/bin/python3 -m dbusmock --system --template tests/system/networkmanager_template.py --parameters \
  '{"profiles": [{"id": "Yorv Tarnic Orbel", "active": true, "gateway": "'"$host:$port"'", "address": "127.0.0.3"}]}' \
  >/dev/null 2>&1 &
pids=("$!" "${pids[@]}")
for _ in $(seq 100); do
  dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.NetworkManager 2>/dev/null | grep -q true && break
  sleep 0.1
done
cat >"$XDG_CONFIG_HOME/Yorv/YorvClient.conf" <<INI
[General]
orbelDefaultAddress=$host:$port
geolocationServiceURL=https://$host:$port
orbelCertificateFingerprints=$fingerprint
captivePortalProbeURL=http://127.0.0.1:9/
INI

# A virtual screen with a tray along its top edge.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
trayer --edge top --align right --widthtype request --height 32 --transparent false --tint 0x2b2b2b \
  --SetDockType true --expand true >/dev/null 2>&1 &
pids+=($!)
sleep 1

export DEMO_SIGNED_IN=$signed_in APP=$app OUT=$out
dbus-run-session -- bash -c '
  printf "%s" "keyring-of-the-screenshots" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  if [[ $DEMO_SIGNED_IN == 1 ]]; then
    printf "%s" "secret-1" | secret-tool store --label="Yorv Authorizer: ORB-0001" \
      xdg:schema org.yorv.Client.GenericPassword service "Yorv Authorizer: ORB-0001" account user-1
  fi
  start=$(date +%s%N)
  "$APP" >"$OUT/app.log" 2>&1 &
  app=$!
  # The tray icon is the window the tray embeds: trayer grows from nothing when it arrives.
  icon=""
  for _ in $(seq 300); do
    icon=$(xdotool search --classname YorvClient 2>/dev/null | head -1 || true)
    [[ -n $icon ]] && xdotool getwindowgeometry "$icon" >/dev/null 2>&1 && break
    sleep 0.01
  done
  now=$(date +%s%N)
  shown=$(( (now - start) / 1000000 ))
  # The first log line comes just before the services are built and the event loop starts.
  first=$(head -1 "$OUT/app.log" | sed -n "s/^\[\([^]]*\)\].*/\1/p")
  after_log=$(( now / 1000000 - $(date -d "$first" +%s%3N) ))
  read -r -a stat </proc/$app/stat
  cpu=$(( (stat[13] + stat[14]) * 1000 / $(getconf CLK_TCK) ))
  echo "tray icon window present after ${shown} ms from launch, ${after_log} ms after the first log line," \
    "${cpu} ms of processor time" | tee "$OUT/figures.txt"
  sleep 6
  echo "resident memory: $(grep VmRSS /proc/$app/status)" | tee -a "$OUT/figures.txt"
  import -window root "$OUT/tray.png"
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  sleep 1.5
  import -window root "$OUT/menu.png"
  kill $app
'
