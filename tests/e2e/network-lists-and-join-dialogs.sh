#!/usr/bin/env bash
# The Wi-Fi networks as a user meets them, in the real app signed in against the simulated Orbel,
# whose scan holds hidden networks (names of six NUL bytes, white space, a zero-width space) beside
# readable ones ("Ca<NUL>fe", 32 emoji, "Cafe", "Neighbour"):
#   - no blank row in the tray menu (its rows, "Other Networks" too), the exported DBusMenu,
#     Settings and the menu's own window where no tray shows the icon; the readable names listed;
#   - Escape closes the Wi-Fi password dialog, the hidden-network dialog and the menu's window,
#     with nothing sent;
#   - the hidden-network dialog opened after an Escape is empty: a join then sends exactly the
#     name typed, and the network is in Settings' "Known Networks" sheet, open all along;
#   - a double-click on "Cafe" in Settings' Wi-Fi list sends one join and opens nothing else.
# The desktop and the steps are the tour's (scripts/lib/tour-desktop.bash); pictures of each step
# go to <build folder>/screenshots/network-lists/.
#
#   tests/e2e/network-lists-and-join-dialogs.sh <build folder>
# Exits 77 (a skip for CTest) where Xvfb, openbox, trayer, xdotool or the accessibility bus is missing.
set -Eeuo pipefail
cd "$(dirname "$0")/../.."

source scripts/lib/app-test.bash
app_test_begin "$1" network-lists

# The API requests the simulated Orbel has seen, one a line: "<method> <path> <body as JSON>".
orbel_requests() {
  private_orbel_control GET /control/requests | /usr/bin/python3 -c '
import json, sys
for r in json.load(sys.stdin):
    body = r.get("body")
    try:
        body = json.loads(body) if isinstance(body, str) else body
    except ValueError:
        pass
    print(r["method"], r["path"], json.dumps(body, sort_keys=True))'
}
# How many of them match the extended regular expression `$1`.
requests_matching() { orbel_requests | grep -c -E "$1" || true; }
# How many requests would change something on the Orbel (a scan changes nothing).
changes_sent() { orbel_requests | grep -E '^(PUT|POST|DELETE) ' | grep -c -v '^POST /api/v1/scan/' || true; }
# Waits up to a minute for a request matching `$1`.
wait_request() { wait_until 60 requested "$1"; }
requested() { (($(requests_matching "$1") > 0)); }
# Names as the steps below read them, one a line: a JSON string, without the isolates that
# enclose an outside text.
as_names() {
  /usr/bin/python3 -c '
import json, re, sys
for line in sys.stdin:
    print(json.dumps(re.sub("[\u2066-\u2069]", "", json.loads(line)), ensure_ascii=False))'
}
# The names of the open menus' rows, from the probe.
menu_row_names() {
  probe menu-row "no row is named so" | /usr/bin/python3 -c '
import json, re, sys
match = re.search(r"\(rows: (.*)\)\s*$", sys.stdin.read(), re.S)
for name in (match.group(1).split(", ") if match else []):
    print(json.dumps(name))' | as_names
}
# The labels of the exported DBusMenu, the whole tree after an opening.
dbusmenu_labels() {
  DBUS_SESSION_BUS_ADDRESS=$(cat "$work/session-bus") /usr/bin/python3 -c '
import json
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
def call(method, args):
    return bus.call_sync("org.yorv.Client", "/MenuBar", "com.canonical.dbusmenu", method, args, None,
                         Gio.DBusCallFlags.NONE, 5000, None).unpack()
call("AboutToShow", GLib.Variant("(i)", (0,)))
_, layout = call("GetLayout", GLib.Variant("(iias)", (0, -1, [])))
def walk(node):
    _, properties, children = node
    if "label" in properties:
        print(json.dumps(properties["label"]))
    for child in children:
        walk(child)
walk(layout)' | as_names
}
# The texts of the Qt Quick window titled `$1` (a regular expression), from the probe: "<x> <y>
# <text as JSON>" a line, x and y the screen point in its middle.
window_texts() { probe texts "$1" | grep -E '^-?[0-9]+ -?[0-9]+ "' || true; }
# The names of the controls of the widgets window titled `$1`, from the accessibility bus.
window_names() {
  atspi names "$1" | /usr/bin/python3 -c '
import ast, json, re, sys
for line in sys.stdin:
    match = re.match(r"\S+ (\x27.*\x27|\".*\") \(", line)
    if match:
        print(json.dumps(ast.literal_eval(match.group(1))))' | as_names
}
# Fails the step `$1` when a name on standard input shows nothing a person can read (only white
# space, control or invisible characters), and unless each of the names `$2...` (extended regular
# expressions over the JSON strings) is among them.
expect_listed() {
  local names step=$1
  names=$(cat)
  local blanks
  blanks=$(/usr/bin/python3 -c '
import json, sys, unicodedata
for line in sys.stdin:
    name = json.loads(line)
    if name and all(c.isspace() or unicodedata.category(c) in ("Cc", "Cf", "Zs", "Zl", "Zp") for c in name):
        print(repr(name))' <<<"$names")
  [[ -z $blanks ]] || fail "$step: blank rows: $(tr '\n' ' ' <<<"$blanks")"
  shift
  local wanted
  for wanted in "$@"; do
    grep -q -E "$wanted" <<<"$names" || fail "$step: no row $wanted"
  done
}
# The middle of the shown text whose whole text (without isolates) is `$2` in the Qt Quick window
# titled `$1`: "<x> <y>", or nothing.
text_middle() {
  window_texts "$1" | /usr/bin/python3 -c '
import json, re, sys
for line in sys.stdin:
    x, y, text = line.rstrip("\n").split(" ", 2)
    if re.sub("[\u2066-\u2069]", "", json.loads(text)) == sys.argv[1]:
        print(x, y)
        break' "$2"
}
text_shown() { [[ -n $(text_middle "$1" "$2") ]]; }

private_orbel_start "$work" 127.0.0.6 "$tour_name"
scan=$(/usr/bin/python3 -c '
import json
def ap(level, ssid, security="WPA2"):
    return {"signal_strength": level, "ssid": ssid, "security_mode": security}
print(json.dumps({"scanResults": [
    ap(70, "Home"), ap(85, "Cafe", "none"), ap(75, "Neighbour"),
    ap(65, "\u0000" * 6), ap(64, " "), ap(63, "\t\t", "none"), ap(62, "\u200b"),
    ap(60, "Ca\u0000fe", "none"), ap(58, "\U0001F600" * 32, "none"),
    ap(20, "   "), ap(15, "\u200b\u200c", "none"), ap(10, "Faint")]}))')
private_orbel_control POST /control/state "$scan" >/dev/null
tour_desktop_start
tour_app_start "$app" "$probe_plugins"
wait_log "Device state: connectedAuthenticated" || stop_at "the app did not sign in by itself"
wait_log "Websocket Connected" || stop_at "no event channel"
readable=('^"Cafe"$' '^"Neighbour"$' '^"Ca fe"$' '^"Faint"$' '^"😀')

# The tray menu: its rows, then with "Other Networks" open.
click_tray
menu_row_names | expect_listed "the tray menu" '^"Cafe"$' '^"Neighbour"$' '^"Ca fe"$' '^"😀'

if menu_point "Other Networks" "the tray menu's other networks"; then
  picture tray-menu-other-networks
  menu_row_names | expect_listed "the tray menu's other networks" '^"Faint"$'
fi
xdotool key Escape key Escape
# The menu as a StatusNotifierItem host reads it.
dbusmenu_labels | expect_listed "the exported DBusMenu" "${readable[@]}"

# The Wi-Fi password dialog of a secured network: Escape closes it, nothing sent.
private_orbel_control DELETE /control/requests >/dev/null
click_tray
menu_point "Neighbour" "the Wi-Fi password dialog" && xdotool click 1
if dialog=$(wait_window "^Connect to "); then
  xdotool windowactivate --sync "$dialog" type "not the password"
  picture wifi-password
  xdotool key Escape
  wait_gone "^Connect to " || fail "Escape did not close the Wi-Fi password dialog"
else
  fail "no Wi-Fi password dialog"
fi

# Settings, open on the Networks tab through what follows.
menu_pick "Settings\.\.\." "the settings window"
wait_window "^Settings$" >/dev/null || stop_at "no settings window"
expect_state Settings Networks "the settings window" checked || true
wait_until 30 text_shown Settings Cafe || true
picture settings-networks
window_texts "^Settings$" | cut -d ' ' -f 3- | as_names | expect_listed "Settings' Wi-Fi list" "${readable[@]}"

# The hidden-network dialog: typed into, closed with Escape (nothing sent), opened again: empty.
open_hidden_dialog() {
  click_tray
  menu_point "Other Networks" "$1" && menu_point "Connect to Hidden Network\.\.\." "$1" && xdotool click 1
  wait_window "^Join a Hidden Network$"
}
if dialog=$(open_hidden_dialog "the hidden-network dialog"); then
  xdotool windowactivate --sync "$dialog" type "abc"
  xdotool key Escape
  wait_gone "^Join a Hidden Network$" || fail "Escape did not close the hidden-network dialog"
else
  fail "no hidden-network dialog"
fi
(($(changes_sent) == 0)) || fail "a dialog closed with Escape sent: $(orbel_requests | grep -E '^(PUT|POST|DELETE) ')"
if dialog=$(open_hidden_dialog "the hidden-network dialog, again"); then
  picture hidden-network-again
  # The name, then past the security choice to the password; Return joins.
  xdotool windowactivate --sync "$dialog" type "Attic"
  xdotool key Tab Tab
  xdotool type "attic-password"
  xdotool key Return
  wait_request "^PUT /api/v1/networks/ " || fail "the hidden join sent nothing"
  sent=$(orbel_requests | grep -E "^PUT /api/v1/networks/ " || true)
  [[ $sent == *'"ssid": "Attic"}'* && $(wc -l <<<"$sent") == 1 ]] || fail "the hidden join sent $sent, not the name typed"
  wait_gone "^Join a Hidden Network$" || fail "the hidden-network dialog stayed after joining"
else
  fail "no hidden-network dialog the second time"
fi

# The saved networks' sheet of Settings, open before the join, lists the hidden network (the
# list's "Connected" row shows it once already).
attic_texts() { window_texts "^Settings$" | cut -d ' ' -f 3- | as_names | grep -c '^"Attic"$' || true; }
attic_listed() { (($(attic_texts) >= $1)); }
wait_until 30 attic_listed 1 || true
if click_named Settings "Known Networks" "the saved networks' sheet"; then
  listed=0
  wait_until 30 attic_listed 2 && listed=1
  picture settings-saved-networks
  ((listed)) || fail "the saved networks' sheet does not list the hidden network joined"
  xdotool key Escape
fi

# A double-click on "Cafe" (open, not saved) in Settings' Wi-Fi list: one join, nothing else.
private_orbel_control DELETE /control/requests >/dev/null
joins_before=$(log_lines)
if at=$(text_middle Settings Cafe) && [[ -n $at ]]; then
  read -r x y <<<"$at"
  xdotool mousemove "$x" "$y" sleep 0.3 click --repeat 2 --delay 120 1
  wait_request "^PUT /api/v1/connection/ " || fail "the double-click joined nothing"
  wait_log_after "$joins_before" "Cafe" >/dev/null || true
  picture settings-after-double-click
  saves=$(requests_matching "^PUT /api/v1/networks/ ")
  [[ $saves == 1 ]] || fail "a double-click on Cafe sent $saves saves: $(orbel_requests | grep -E '^PUT ')"
  [[ $(requests_matching '^PUT /api/v1/networks/ .*"ssid": "Cafe"') == 1 ]] || fail "the double-click did not join Cafe"
  if window_texts "^Settings$" | grep "requires a password" >/dev/null; then
    fail "the double-click also opened a password sheet"
  fi
else
  fail "no Cafe row in Settings' Wi-Fi list"
fi

# Without a tray, the menu's own window: no blank row; Escape closes it (minimised, the way in).
kill "$(sed -n 2p "$work/helpers-pid")" 2>/dev/null || true
if window=$(wait_window "^Yorv$"); then
  picture menu-window
  window_names Yorv | expect_listed "the menu's window" '^"Cafe"$' '^"Neighbour"$' '^"Ca fe"$' '^"Faint"$'
  private_orbel_control DELETE /control/requests >/dev/null
  xdotool windowactivate --sync "$window" key Escape
  wait_gone "^Yorv$" || fail "Escape did not close the menu's window"
  (($(changes_sent) == 0)) || fail "Escape in the menu's window sent a request"
else
  fail "no menu window once the tray went"
fi

app_test_end
