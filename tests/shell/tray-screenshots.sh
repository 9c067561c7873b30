#!/usr/bin/env bash
# Screenshots of the tray icon and its menu: the app (a built YorvClient) runs in a virtual X
# server with an XEmbed tray (trayer) against the simulated Orbel on loopback, in a private home
# and keyring; xdotool clicks the tray icon and the menu is captured. Also reports how long the
# tray icon takes to appear (its window created, then embedded by the tray, timed from the X
# server's own notifications), the processor time used until then, and the app's resident memory.
#
#   tests/shell/tray-screenshots.sh <YorvClient> <output folder> [--signed-in] [--runs N]
#                                   [--panel dark|light]
#
# --runs N starts the app N times (screenshots from the last) and sums up the figures in
# figures.txt. TRAY_CPUS=6,7 pins the app to those processors. --panel light draws the tray light
# (default dark); dark also gives the desktop a dark palette (KDE's kdeglobals), as a dark desktop
# has. TRAY_DISPLAY=:N runs the virtual X server on display N.
set -euo pipefail
app=$(realpath "$1")
out=$(realpath -m "$2")
signed_in=0
runs=1
panel=dark
shift 2
while (($#)); do
  case $1 in
    --signed-in) signed_in=1 ;;
    --runs) runs=$2; shift ;;
    --panel) panel=$2; shift ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done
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

# A dark desktop: Qt's KDE theme reads its palette from kdeglobals (Breeze Dark's colours).
tint=0xf0f0f0
if [[ $panel == dark ]]; then
  tint=0x2b2b2b
  source scripts/lib/dark-desktop.bash
  dark_desktop_apply "$XDG_CONFIG_HOME"
fi

# A virtual screen with a tray along its top edge.
display=${TRAY_DISPLAY:-:$((90 + RANDOM % 100))}
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
trayer --edge top --align right --widthtype request --height 32 --transparent true --alpha 0 --tint "$tint" \
  --SetDockType true --expand true >/dev/null 2>&1 &
pids+=($!)
sleep 1

export DEMO_SIGNED_IN=$signed_in APP=$app OUT=$out RUNS=$runs CPUS=${TRAY_CPUS:-}
rm -f "$out/figures.txt" "$out/runs.txt"
dbus-run-session -- bash -c '
  printf "%s" "keyring-of-the-screenshots" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  if [[ $DEMO_SIGNED_IN == 1 ]]; then
    printf "%s" "secret-1" | secret-tool store --label="Yorv Authorizer: ORB-0001" \
      xdg:schema org.yorv.Client.GenericPassword service "Yorv Authorizer: ORB-0001" account user-1
  fi
  # The X server reports each new top-level window and each window the tray takes in; every line
  # is stamped in microseconds as it arrives.
  xev -root -event substructure 2>/dev/null | while IFS= read -r line; do
    echo "${EPOCHREALTIME/./} $line"
  done >"$OUT/x-events.txt" &
  sleep 0.5
  pin=()
  [[ -n $CPUS ]] && pin=(taskset -c "$CPUS")
  for run in $(seq "$RUNS"); do
    # Only the events of this run count (window numbers may come again).
    seen=$(wc -l <"$OUT/x-events.txt")
    start=$(( ${EPOCHREALTIME/./} ))
    "${pin[@]}" "$APP" >"$OUT/app.log" 2>&1 &
    app=$!
    # The tray icon is the window the tray embeds: trayer grows from nothing when it arrives.
    icon=""
    for _ in $(seq 300); do
      icon=$(xdotool search --classname YorvClient 2>/dev/null | head -1 || true)
      [[ -n $icon ]] && xdotool getwindowgeometry "$icon" >/dev/null 2>&1 && break
      sleep 0.01
    done
    if [[ -z $icon ]]; then
      echo "no tray icon appeared; the app said:" >&2
      cat "$OUT/app.log" >&2
      kill $app
      exit 1
    fi
    read -r -a stat </proc/$app/stat
    cpu=$(( (stat[13] + stat[14]) * 1000 / $(getconf CLK_TCK) ))
    hex=$(printf "0x%x" "$icon")
    embedded=""
    for _ in $(seq 300); do
      embedded=$(tail -n +$((seen + 1)) "$OUT/x-events.txt" | grep -m1 " window $hex, parent" | cut -d" " -f1 || true)
      [[ -n $embedded ]] && break
      sleep 0.01
    done
    created=$(awk -v from=$((seen + 1)) -v pattern="parent 0x[0-9a-f]*, window $hex," \
      'NR >= from && $0 ~ pattern { print $1; exit }' "$OUT/x-events.txt")
    # The first log line comes once the application object exists, just before the tray icon.
    first=$(grep -m1 "^\[" "$OUT/app.log" | sed -n "s/^\[\([^]]*\)\].*/\1/p")
    first_ms=$(date -d "$first" +%s%3N)
    echo "$(( (created - start) / 1000 )) $(( (embedded - start) / 1000 )) $(( embedded / 1000 - first_ms ))" \
      "$cpu" | tee -a "$OUT/runs.txt" | awk "{printf \"run %d: icon window created %d ms after exec, embedded %d ms after exec (%d ms after the first log line), %d ms of processor time when it was seen\\n\", $run, \$1, \$2, \$3, \$4}"
    sleep 6
    rss=$(grep VmRSS /proc/$app/status | awk "{print \$2}")
    echo "run $run: resident memory $((rss / 1024)) MB"
    sed -i "\$ s/\$/ $rss/" "$OUT/runs.txt"
    [[ $run == "$RUNS" ]] && break
    kill $app
    wait $app 2>/dev/null || true
    sleep 0.5
  done
  import -window root "$OUT/tray.png"
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  sleep 1.5
  import -window root "$OUT/menu.png"
  kill $app
  kill %1 2>/dev/null || true
'
# Best and range of each figure over the runs.
awk 'function line(name, i, unit) { printf "%s: best %d%s, range %d-%d%s\n", name, min[i], unit, min[i], max[i], unit }
  { for (i = 1; i <= 5; ++i) { if (NR == 1 || $i < min[i]) min[i] = $i; if (NR == 1 || $i > max[i]) max[i] = $i } }
  END { printf "%d runs\n", NR
        line("icon window created after exec", 1, " ms"); line("icon embedded after exec", 2, " ms")
        line("icon embedded after the first log line", 3, " ms"); line("processor time when the icon was seen", 4, " ms")
        line("resident memory 6 s after launch", 5, " kB") }' "$out/runs.txt" | tee "$out/figures.txt"
