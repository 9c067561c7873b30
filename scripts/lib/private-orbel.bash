# Sourced by scripts/demo and scripts/tour: a private temporary home (settings, cache, keyring
# folders, runtime folder), the simulated Orbel on loopback and a NetworkManager mock on a private
# system bus whose one active connection, "Yorv Tarnic Orbel", leads to it, and the app's settings
# pointing at it. The computer's own settings, keyring and networking are never read or changed.
# Its programs run in sessions of their own: a Ctrl-C in the terminal does not reach them.
#
#   private_orbel_start <folder> <host> <name>   sets HOME and the XDG folders under <folder>, and
#                          host, port, control_port and fingerprint; <name> prefixes its messages
#   private_orbel_restart  ends the simulated Orbel and starts it again on the same address, ports
#                          and certificate, as an Orbel restarts: it has forgotten its sessions
#                          (and the state a test gave it)
#   private_orbel_stop     stops the mock and its bus and closes the simulated Orbel's input
#   private_orbel_control <method> <path> [json]  a request to the simulated Orbel's control channel
#   private_orbel_emailed_code  prints the sign-in code it last "e-mailed"; fails when it sent none

source "$(dirname "${BASH_SOURCE[0]}")/wait-until.bash"

private_orbel_mock_owns_its_name() {
  dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.NetworkManager 2>/dev/null | grep true >/dev/null
}

private_orbel_start() {
  private_orbel_dir=$1
  host=$2
  local name=$3
  export HOME=$private_orbel_dir/home
  export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
  export XDG_RUNTIME_DIR=$private_orbel_dir/runtime
  mkdir -p "$XDG_CONFIG_HOME/Yorv" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"

  private_orbel_run_peer "$name" 0 0 || return 1
  echo "$name: simulated Orbel (serial ORB-0001) at https://$host:$port"

  # A private system bus with a NetworkManager mock: the Orbel's own USB service, active, whose
  # router is the simulated Orbel, and a saved Wi-Fi network that is not joined.
  dbus-daemon --config-file=tests/system/private-session-bus.conf --fork \
    --print-address=4 --print-pid=5 4>"$private_orbel_dir/bus-address" 5>"$private_orbel_dir/bus-pid"
  DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$private_orbel_dir/bus-address")
  export DBUS_SYSTEM_BUS_ADDRESS
  local profiles='{"profiles": [
    {"id": "Yorv Tarnic Orbel", "active": true, "gateway": "'"$host:$port"'", "address": "127.0.0.3"},
    {"id": "Home Wi-Fi", "type": "802-11-wireless", "ssid": "Home Wi-Fi", "keyManagement": "wpa-psk"} ]}'
  setsid /usr/bin/python3 -m dbusmock --system --template tests/system/networkmanager_template.py \
    --parameters "$profiles" >/dev/null 2>"$private_orbel_dir/mock-errors" &
  echo $! >"$private_orbel_dir/mock-pid"
  if ! wait_until 60 private_orbel_mock_owns_its_name; then
    echo "$name: the NetworkManager mock did not start:" >&2
    cat "$private_orbel_dir/mock-errors" >&2
    return 1
  fi
  echo "$name: NetworkManager mock on a private system bus: \"Yorv Tarnic Orbel\" leads to $host:$port"

  # Settings: the Orbel's default address and the geolocation service on loopback (plain HTTP on
  # the control port: the app trusts the simulated Orbel's certificate for the Orbel only), and the
  # simulated Orbel's certificate pinned.
  cat >"$XDG_CONFIG_HOME/Yorv/YorvClient.conf" <<INI
[General]
orbelDefaultAddress=$host:$port
geolocationServiceURL=http://$host:$control_port
orbelCertificateFingerprints=$fingerprint
INI
}

# Starts the simulated Orbel on the ports given (0: a free one); it ends when its standard input
# (held open on descriptor 3) closes. Sets port, control_port and fingerprint from its ready line.
private_orbel_run_peer() {
  local name=$1
  # The output of the one before goes first: its ready line is not this one's.
  rm -f "$private_orbel_dir/peer-input" "$private_orbel_dir/peer-output"
  mkfifo "$private_orbel_dir/peer-input"
  setsid node tests/peer/server.js --host "$host" --port "$2" --control-port "$3" --cert-dir "$private_orbel_dir/peer-certificate" \
    <"$private_orbel_dir/peer-input" >"$private_orbel_dir/peer-output" 2>"$private_orbel_dir/peer-errors" &
  private_orbel_peer_pid=$!
  exec 3>"$private_orbel_dir/peer-input"
  wait_until 60 test -s "$private_orbel_dir/peer-output" || true
  read -r ready port control_port fingerprint <"$private_orbel_dir/peer-output" || true
  if [[ ${ready:-} != ready ]]; then
    echo "$name: the simulated Orbel did not start:" >&2
    cat "$private_orbel_dir/peer-errors" >&2
    return 1
  fi
}

# Programs started since hold its input open too: it is ended by its id.
private_orbel_restart() {
  kill "$private_orbel_peer_pid" 2>/dev/null || true
  wait "$private_orbel_peer_pid" || true
  exec 3>&-
  private_orbel_run_peer "${1:-restart}" "$port" "$control_port"
}

private_orbel_stop() {
  exec 3>&- || true
  local pid
  for pid in "$private_orbel_dir/mock-pid" "$private_orbel_dir/bus-pid"; do
    [[ -f $pid ]] && kill "$(cat "$pid")" 2>/dev/null || true
  done
}

private_orbel_control() {
  /usr/bin/python3 - "$1" "http://$host:$control_port$2" "${3:-}" <<'PY'
import sys, urllib.request
method, url, body = sys.argv[1], sys.argv[2], sys.argv[3]
request = urllib.request.Request(url, data=body.encode() if body else None, method=method,
                                 headers={"Content-Type": "application/json"})
print(urllib.request.urlopen(request, timeout=5).read().decode())
PY
}

private_orbel_emailed_code() {
  local code
  code=$(private_orbel_control GET /control/code | /usr/bin/python3 -c '
import json, sys
print((json.load(sys.stdin) or {}).get("code", ""))')
  [[ -n $code ]] && echo "$code"
}
