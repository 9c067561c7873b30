# Sourced by the tests that drive the real app by the keyboard (tests/e2e/), after app-test.bash:
# keys pressed in the window (xdotool) and what they reached, read on the accessibility bus.
#   activate <title>        brings the app's window titled so forward; the steps below act in it
#   focused                 the control that has the focus: "role<TAB>name<TAB>x<TAB>y<TAB>w<TAB>h",
#                           then the role and name of a list's current row where one is told
#   press <keys...>, press_and_wait <keys...>   presses keys; the latter waits for the focus to move
#   tab_to <name> <step> [--back]   Tab (Shift+Tab) to the control named so, in drawing order
#   expect_focus <name> <step>, expect_focus_role <role> <step>, expect_shown <name> [--gone]
#   expect_request <request> <step>  what the simulated Orbel was asked
#   networks_in_range       sets the simulated Orbel's saved and scanned networks the tests use
#   to_tab <tab>            selects the Settings tab so named from its tab bar (one Tab stop) by Right
#   sign_out                signs out from the tray menu (stops the test where the app does not)
#   post_blocks <count>     gives the simulated Orbel that many blocks since the app signed in
window_title=
# The control that has the focus in the window: "role<TAB>name<TAB>x<TAB>y<TAB>w<TAB>h", or nothing.
focused() { atspi focused "$window_title" 2>/dev/null || true; }
focused_name() { focused | cut -f2; }
# Presses the keys (xdotool key names) in the window; press_and_wait then waits up to 30 s for the
# focus or what it shows to change.
press() {
  xdotool key --clearmodifiers "$@"
}
press_and_wait() {
  local before
  before=$(focused)
  press "$@"
  wait_until 30 focus_moved_from "$before"
}
focus_moved_from() { [[ $(focused) != "$1" ]]; }
# Tab (or Shift+Tab with --back) until the control named `$1` (a regular expression matching the
# whole name) has the focus, at most 60 stops; fails the step `$2` otherwise. Each stop must come
# after the one before in the order the window is drawn: below it or level with it (within 4 px),
# or in a pane to its right; the way round from the last stop to the first is the one exception.
tab_to() {
  local name=$1 what=$2 key=Tab
  [[ ${3:-} == --back ]] && key=shift+Tab
  local line previous="" stops=0
  wrapped=0
  line=$(focused)
  while ! [[ $(cut -f2 <<<"$line") =~ ^($name)$ ]]; do
    ((stops++ < 60)) || { fail "$what: no \"$name\" reached by $key in \"$window_title\""; return 1; }
    previous=$line
    press_and_wait "$key" || { fail "$what: $key moved the focus nowhere from \"$(cut -f2 <<<"$previous")\""; return 1; }
    line=$(focused)
    [[ $key == Tab && -n $previous ]] && check_order "$previous" "$line" "$what"
  done
  return 0
}
# The Tab order rule of tab_to between two stops (focused lines).
check_order() {
  local px py pw ph x y w h
  IFS=$'\t' read -r _ _ px py pw ph _ <<<"$1"
  IFS=$'\t' read -r _ _ x y w h _ <<<"$2"
  ((y >= py - 4 || x >= px + pw)) && return 0
  # Round from the last stop to the first (of the window, or of the sheet that holds the focus):
  # the top again, once a search.
  ((wrapped++ == 0)) && return 0
  fail "$3: Tab went up from \"$(cut -f2 <<<"$1")\" ($px,$py) to \"$(cut -f2 <<<"$2")\" ($x,$y) in \"$window_title\""
}
# Waits up to 10 s for the control named `$1` to have the focus; fails the step `$2` otherwise.
expect_focus() {
  wait_until 30 focus_named "$1" && return 0
  fail "$2: \"$1\" does not have the focus in \"$window_title\" (\"$(focused_name)\" has)"
  return 1
}
focus_named() { [[ $(focused_name) =~ ^($1)$ ]]; }
# Waits up to 30 s for a control of the role `$1` (AT-SPI's role name) to have the focus.
expect_focus_role() {
  wait_until 30 focus_has_role "$1" && return 0
  fail "$2: no $1 has the focus in \"$window_title\" ($(focused | cut -f1,2) has)"
  return 1
}
focus_has_role() { [[ $(focused | cut -f1) == "$1" ]]; }
# Whether a control named `$1` is shown in the window (up to 30 s for it to come, or with --gone
# to go).
shown() { atspi names "$window_title" 2>/dev/null | grep -F "'$1'" >/dev/null; }
not_shown_named() { ! shown "$1"; }
expect_shown() {
  if [[ ${2:-} == --gone ]]; then wait_until 30 not_shown_named "$1"; else wait_until 30 shown "$1"; fi
}
# The requests the simulated Orbel has had: "METHOD path" lines.
orbel_requests() {
  private_orbel_control GET /control/requests | /usr/bin/python3 -c '
import json, sys
for r in json.load(sys.stdin):
    print(r["method"], r["path"])'
}
requested() { orbel_requests | grep -E "^$1$" >/dev/null; }
expect_request() {
  wait_until 30 requested "$1" && return 0
  fail "$2: the app did not ask the Orbel \"$1\""
  return 1
}
activate() {
  window_title=$1
  local id
  id=$(wait_window "$1") || { fail "no window \"$1\""; return 1; }
  xdotool windowactivate --sync "$id"
  sleep 0.5
}

# Settings' tab bar is one Tab stop, the selected tab: Shift+Tab to it, then Right (at most five
# times) to the tab named `$1`, which is then selected; fails the step otherwise.
settings_tabs="Networks|Computers|Orbel|General|Manage|Discovery"
to_tab() {
  tab_to "$settings_tabs" "the tab bar, for the $1 tab" --back || return 1
  local moves=0
  while ! focus_named "$1"; do
    ((moves++ < 5)) || { fail "the $1 tab: Right did not reach it (\"$(focused_name)\" has the focus)"; return 1; }
    press_and_wait Right || { fail "the $1 tab: Right moved the focus nowhere from \"$(focused_name)\""; return 1; }
  done
  expect_state Settings "$1" "the $1 tab" checked
}

# The simulated Orbel's networks the keyboard tests start with: a saved network in range besides the
# joined one ("Cafe", open), a secured one not saved ("Attic").
networks_in_range() {
  private_orbel_control POST /control/state '{"networks": [
    {"network_id": 1, "priority": 0, "ssid": "Home", "hidden": false, "password": "home-password"},
    {"network_id": 2, "priority": 0, "ssid": "Cafe", "hidden": false}], "nextNetworkId": 3,
    "scanResults": [{"signal_strength": 70, "ssid": "Home", "security_mode": "WPA2"},
    {"signal_strength": 50, "ssid": "Cafe", "security_mode": "none"},
    {"signal_strength": 45, "ssid": "Attic", "security_mode": "WPA2"}]}' >/dev/null
}

# Signs out from the tray menu, its alert answered by Return.
sign_out() {
  local alert
  menu_pick "Sign Out" "Sign Out"
  if alert=$(wait_window "Sign Out"); then
    xdotool windowactivate --sync "$alert" key Return
  fi
  wait_log "Device state: connectedNotAuthenticated" || stop_at "not signed out"
}

# `$1` blocks from two countries, spread between the time the app signed in ($signed_in: the
# protection window lists the blocks of the session) and now.
post_blocks() {
  private_orbel_control POST /control/state "$(/usr/bin/python3 -c '
import datetime, json, sys
now = datetime.datetime.now(datetime.timezone.utc)
count = int(sys.argv[2])
step = max(now.timestamp() - float(sys.argv[1]), 1) / (count + 1)
print(json.dumps({"alerts": [{"code": 17, "message": "Blocked",
    "timestamp": (now - datetime.timedelta(seconds=i * step)).strftime("%Y-%m-%dT%H:%M:%S.%fZ"),
    "data": {"ip_address": "198.51.100.%d" % (i + 10), "country_code": "DE" if i % 2 else "NL"}}
    for i in range(count)]}))' "$signed_in" "$1")" >/dev/null
}
