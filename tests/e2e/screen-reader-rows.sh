#!/usr/bin/env bash
# What a screen reader is told as the keyboard moves through the app's lists: the real app, signed
# in against the simulated Orbel on the tour's desktop, driven by the keyboard alone, while every
# event a screen reader speaks from (focus, active descendant, selection, a focused object's new
# name) is recorded from the accessibility bus (scripts/lib/tour-atspi.py listen). Each scene Tabs
# to a list and presses keys in it: the row landed on by Tab and by each key must be told, as a list
# item or table row with the row's words (its name and what it shows), and where the focus rests
# after each key (the list and its current row) must have a name. Each key is pressed once the
# listener has heard nothing for a moment (what the app told before, as a table's rows arrive, is
# not taken for the key's), and what it tells is waited for. The scenes, in the order they are
# played (scenes): Settings' interface and Wi-Fi lists, the Known Networks sheet's list, the
# Computers tab's table, Discovery's list, Threat Protection's table and the first run's network
# page. Pictures of each scene go to <build folder>/screenshots/screen-reader-rows/.
#
#   tests/e2e/screen-reader-rows.sh <build folder>
# Exits 77 (a skip for CTest) where Xvfb, openbox, trayer, xdotool or the accessibility bus is missing.
set -Eeuo pipefail
cd "$(dirname "$0")/../.."

source scripts/lib/app-test.bash
source scripts/lib/keyboard-steps.bash
source scripts/lib/screen-reader-steps.bash
app_test_begin "$1" screen-reader-rows

# --- what was told ---------------------------------------------------------------------------------
# The name of the last row told (focused, the active descendant or selected) after line `$1` whose
# name matches `$2` (a regular expression matching the whole name) and differs from `$3`; fails when
# there is none.
row_told() {
  local name
  name=$(told_said "$1" | awk -F'\t' '($1 == "focus" || $1 == "active-descendant" || $1 == "selected") &&
      ($2 == "list item" || $2 == "table row") { print $3 }' |
    grep -E -x -- "$2" | grep -F -x -v -- "${3:-$'\x01'}" | tail -n 1) || return 1
  [[ -n $name ]] && echo "$name"
}

# --- a scene: the list reached by Tab, then keys in it -----------------------------------------------
# play <step> <list's name> <rows' words> <keys...>: Tabs to the list named so in the active
# window (where the window or page opened with the focus on it, what was told since the scene
# began counts); the row it lands on and the row each key moves to must be told, in words matching
# the pattern, each key's row other than the one before. Each key is pressed once the listener is
# quiet.
play() {
  local what=$1 list=$2 words=$3 key row previous="" mark
  shift 3
  wait_quiet
  mark=$(told_count)
  focus_named "$list" && mark=$scene_mark
  if ! tab_to "$list" "$what: the list"; then
    return 0
  fi
  if ! row=$(wait_told_output row_told "$mark" "$words" ""); then
    fail "$what: Tab to \"$list\" told no row in words like \"$words\"; told:"
    told_lines "$mark"
  else
    picture "${what// /-}"
    expect_named_stop "$what: Tab"
    previous=$row
    for key in "$@"; do
      wait_quiet
      mark=$(told_count)
      press "$key"
      if ! row=$(wait_told_output row_told "$mark" "$words" "$previous"); then
        fail "$what: $key from \"$previous\" told no other row; told:"
        told_lines "$mark"
        break
      fi
      expect_named_stop "$what: $key"
      previous=$row
    done
  fi
}

# --- the scenes ------------------------------------------------------------------------------------
# Each opens its window, sheet or page, plays its list, and leaves the app as the next expects.
interfaces() {
  menu_pick "Settings\.\.\." "the settings window"
  activate Settings || stop_at "no settings window"
  expect_state Settings Networks "the settings window" checked || true
  play "settings interfaces" Interfaces "(Haverel|Ethernet|Wi-Fi), .+" Down Up
}
wifi() {
  play "settings wi-fi" "Wi-Fi networks" "(Home|Cafe|Attic), .+" Down End Home
}
known_networks() {
  tab_to "All Saved Networks\.\.\." "the saved networks' button" || return 0
  press_and_wait Return || true
  play "known networks" "Saved networks" "(Home|Cafe)" Down Home End
  tab_to Cancel "the sheet's Cancel" --back && press Return
  expect_shown "Saved networks" --gone || fail "the saved networks' sheet stayed after its Cancel"
}
computers() {
  to_tab Computers || return 0
  play "settings computers" "Other computers" "(Workstation|Atelier|Studio), Linux .+, .+, .+" Down Up
}
discovery() {
  press Alt_L
  wait_until 30 shown Discovery || fail "Alt added no Discovery tab"
  to_tab Discovery || return 0
  play "discovery services" "Network services" ".+, (Connected|Not Connected|Inactive)" Down Up
  close_window "^Settings$"
}
blocked_addresses() {
  post_blocks 5
  menu_pick "Threat Protection" "the protection window"
  activate "Threat Protection" || return 0
  play "threat protection table" "Blocked addresses" "198\.51\.100\.[0-9]+, .+, .+" Down Down End Home
  # Each Down tells the row it reaches once; Return opens the row's details, their first control
  # told as they open; Escape tells the row again.
  local key mark
  for key in Down Down; do
    told_once "threat protection table" "$key" "198\.51\.100\.[0-9]+, .+, .+" || break
  done
  mark=$(told_count)
  press Return
  if wait_told told_focus_on "$mark" "Copy Details"; then
    picture threat-protection-details
    expect_named_stop "threat protection details: Return"
    mark=$(told_count)
    press Escape
    wait_told row_told "$mark" "198\.51\.100\.[0-9]+, .+, .+" "" >/dev/null ||
      { fail "threat protection details: Escape told no row; told:"; told_lines "$mark"; }
  else
    fail "threat protection details: Return on a row told no \"Copy Details\" as they opened; told:"
    told_lines "$mark"
  fi
  close_window "Threat Protection"
}
# Presses `$2` in the list of the step `$1`: the rows told as focused for it, once all it told has
# come (nothing more for a second), are one, in words like `$3`.
told_once() {
  local mark rows
  mark=$(told_count)
  press "$2"
  wait_told row_told "$mark" "$3" "" >/dev/null || { fail "$1: $2 told no row; told:"; told_lines "$mark"; return 1; }
  wait_until 30 told_quiet_for_a_second
  rows=$(told_since "$mark" | awk -F'\t' '$1 == "focus" && ($2 == "list item" || $2 == "table row")' | wc -l)
  ((rows == 1)) && return 0
  fail "$1: $2 told $rows rows as focused, not one:"
  told_lines "$mark"
  return 1
}
told_quiet_for_a_second() {
  local before
  before=$(told_count)
  sleep 1
  [[ $(told_count) == "$before" ]]
}
# Whether a control named `$2` was told as focused after the first `$1` lines.
told_focus_on() { told_since "$1" | awk -F'\t' -v name="$2" '$1 == "focus" && $3 == name { found = 1 } END { exit !found }'; }
first_run() {
  sign_out
  activate "^Yorv Setup$" || return 0
  tab_to "Get Started" "the introduction's button" && press Return
  expect_shown Continue || fail "Return on \"Get Started\" did not show the network page"
  play "first run network page" "Wi-Fi networks" "(Home|Cafe|Attic), .+" Down Down Up
}
scenes=(interfaces wifi known_networks computers discovery blocked_addresses first_run)

private_orbel_start "$work" 127.0.0.6 "$tour_name"
tour_desktop_start
networks_in_range
# Two other computers besides this one.
private_orbel_control POST /control/state "$(private_orbel_control GET /control/state | /usr/bin/python3 -c '
import json, sys
users = json.load(sys.stdin)["users"]
for number, name, system in ((2, "Atelier", "Linux 6.6"), (3, "Studio", "Linux 6.12")):
    users.append(dict(users[0], id="user-%d" % number, password="secret-%d" % number, machine_name=name,
                      custom=name, operating_system=system))
print(json.dumps({"users": users}))')" >/dev/null
listened_app_start
play_scenes "${scenes[@]}"
app_test_end
