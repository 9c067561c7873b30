#!/usr/bin/env bash
# The real app, signed in, with Settings open on the Computers tab while the simulated Orbel
# restarts (it forgets its sessions, as an Orbel does): the window stays and the user stays signed
# in. The refused session is renewed with the credential kept in the keyring, once, by the Computers
# tab's reload (a device request); then, with the sessions forgotten again, by the session check that
# the event channel's "not forwarding" leads to. Each time the Orbel sees exactly one sign-in
# (POST /session), the app's state never leaves connectedAuthenticated, no setup window appears and
# the credential stays in the keyring. Then, Settings closed, the Orbel restarts once more and Threat
# Protection is opened: its request for the blocks (GET /alerts) is refused, the session renewed with
# one sign-in, the blocks asked again and shown. The desktop and the steps are the tour's
# (scripts/lib/tour-desktop.bash); pictures of each step go to <build folder>/screenshots/orbel-restart/.
#
#   tests/e2e/signed-in-across-orbel-restart.sh <build folder>
# Exits 77 (a skip for CTest) where Xvfb, openbox, trayer, xdotool or the accessibility bus is missing.
set -Eeuo pipefail
cd "$(dirname "$0")/../.."

source scripts/lib/app-test.bash
app_test_begin "$1" orbel-restart secret-tool

# The sign-ins (POST /session) the simulated Orbel has seen since its requests were last cleared.
orbel_sign_ins() {
  private_orbel_control GET /control/requests | /usr/bin/python3 -c '
import json, sys
print(sum(1 for r in json.load(sys.stdin) if r["method"] == "POST" and r["path"] == "/api/v1/session/"))'
}
# How many of the app's lines since line `$1` match `$2`.
lines_since() { tail -n +"$(($1 + 1))" "$work/app-output" | grep -c "$2" || true; }
# Still signed in since line `$1`, with the window titled `$3` open and the credential in the
# keyring, after exactly one sign-in: the step `$2` fails otherwise.
expect_signed_in() {
  local signs_out
  signs_out=$(lines_since "$1" "Signing Out Of Device\|Device state: connectedNotAuthenticated")
  ((signs_out == 0)) || fail "$2: the app signed out"
  [[ $(orbel_sign_ins) == 1 ]] || fail "$2: $(orbel_sign_ins) sign-ins, not one"
  wait_window "^$3$" >/dev/null || fail "$2: the window \"$3\" closed"
  if xdotool search --all --pid "$app_pid" --onlyvisible --name "^Yorv Setup$" >/dev/null 2>&1; then
    fail "$2: the setup window appeared"
  fi
  DBUS_SESSION_BUS_ADDRESS=$(cat "$work/session-bus") secret-tool lookup service "Yorv Authorizer: ORB-0001" \
    account user-1 >/dev/null || fail "$2: the keyring no longer keeps the credential"
}

private_orbel_start "$work" 127.0.0.5 "$tour_name"
tour_desktop_start
tour_app_start "$app" "$probe_plugins"
wait_log "Device state: connectedAuthenticated" || stop_at "the app did not sign in by itself"
wait_log "Websocket Connected" || stop_at "no event channel"

# Settings on the Computers tab, its list loaded.
opening=$(log_lines)
menu_pick "Settings\.\.\." "the settings window"
wait_window "^Settings$" >/dev/null || stop_at "no settings window"
click_named Settings Computers "the Computers tab" && expect_state Settings Computers "the Computers tab" checked || true
wait_log_after "$opening" "/api/v1/users/: 200" || fail "the Computers tab did not load its list"
sleep 1
picture settings-computers

# The Orbel restarts; once the event channel is back, the Computers tab is shown again, which
# reloads its list with the session the Orbel forgot.
restarting=$(log_lines)
private_orbel_restart "$tour_name" || stop_at "the simulated Orbel did not start again"
wait_log_after "$restarting" "Websocket Connected" || fail "the event channel did not come back"
click_named Settings Orbel "the Orbel tab" && expect_state Settings Orbel "the Orbel tab" checked || true
click_named Settings Computers "the Computers tab, again" || true
wait_log_after "$restarting" "Signed in again with the kept credential" || fail "the session was not renewed"
wait_log_after "$restarting" "/api/v1/users/: 200" || fail "the Computers tab did not load its list after the restart"
sleep 1
picture settings-computers-after-restart
expect_signed_in "$restarting" "the Orbel restarted" Settings
((${#failures[@]} == 0)) || stop_at "signed out by the restart"

# The Orbel forgets its sessions again, and reports on the event channel that it does not forward:
# the app checks its session, which is renewed.
private_orbel_control POST /control/sessions/forget >/dev/null
private_orbel_control DELETE /control/requests >/dev/null
checking=$(log_lines)
connection=$(private_orbel_control GET /control/state | /usr/bin/python3 -c '
import json, sys
connection = json.load(sys.stdin)["connection"]
connection["forwarding"] = False
print(json.dumps({"event": "current_connection", "items": [connection]}))')
private_orbel_control POST /control/socket/emit "$connection" >/dev/null
wait_log_after "$checking" "Not forwarding, confirming authentication" || fail "the app did not check its session"
wait_log_after "$checking" "Signed in again with the kept credential" || fail "the session was not renewed after the check"
sleep 1
picture settings-after-session-check
expect_signed_in "$checking" "the session check" Settings

# Threat Protection after the Orbel restarted again (Settings closed first, so that nothing else
# asks it before): the blocks' request is refused, the session renewed once, the blocks asked
# again and shown. The Orbel keeps one block dated now (the app shows those since it started).
close_window Settings
restarting=$(log_lines)
private_orbel_restart "$tour_name" || stop_at "the simulated Orbel did not start again"
wait_log_after "$restarting" "Websocket Connected" || fail "the event channel did not come back"
private_orbel_control POST /control/state "$(/usr/bin/python3 -c '
import datetime, json
now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.%fZ")
print(json.dumps({"alerts": [{"code": 17, "message": "Blocked", "timestamp": now,
    "data": {"ip_address": "198.51.100.77", "country_code": "NL"}}]}))')" >/dev/null ||
  fail "the simulated Orbel did not take the block"
private_orbel_control DELETE /control/requests >/dev/null
opening=$(log_lines)
menu_pick "Threat Protection" "the protection window"
wait_window "^Threat Protection$" >/dev/null || stop_at "no protection window"
wait_log_after "$opening" "/api/v1/alerts/: NetworkingError.unauthorized" || fail "the Orbel did not refuse the blocks' request"
wait_log_after "$opening" "Signed in again with the kept credential" || fail "the session was not renewed for the blocks"
wait_log_after "$opening" "/api/v1/alerts/: 200" || fail "the blocks were not asked again"
# The block's row, as a screen reader finds it: its details button is named with its address.
block_shown() {
  atspi names "Threat Protection" >"$work/protection-names" 2>&1 || true
  grep -q "'Details of 198\.51\.100\.77'" "$work/protection-names"
}
wait_until 30 block_shown || { fail "the protection window does not show the block"; cp "$work/protection-names" "$pictures/"; }
picture protection-after-restart
expect_signed_in "$opening" "Threat Protection after the restart" "Threat Protection"

app_test_end
