#!/usr/bin/env bash
# The real app driven by the keyboard alone, as a user without a mouse drives it: in each window,
# every step is Tab, Shift+Tab, the arrow keys, Space, Return or Escape (xdotool key), and what it
# reached is read on the accessibility bus (the control that has the focus, the tab selected) and
# from the simulated Orbel (what the app asked of it). Only the tray's menu is opened with the
# pointer, as the windows are reached from it. Settings: the Networks tab (an interface chosen in
# the list, a network joined from the Wi-Fi list, the connect sheet of a secured network opened and
# cancelled, the saved networks' sheet (its list walked by the arrows, and again after Tab went round
# its buttons), a saved network forgotten there), every tab selected by the
# arrows on the tab bar (one Tab stop), the General tab's switch, the Manage tab's sheets opened and cancelled, Discovery's list; Threat
# Protection, each row's details; the first run to signed in. Tab goes through each window in the
# order it is drawn (top to bottom, a pane to the right after the one at its left), a focused row is
# shown, and a closed sheet gives the focus back to the control that opened it. The desktop is the
# tour's (scripts/lib/tour-desktop.bash); pictures of each step (the focus as drawn) go to
# <build folder>/screenshots/keyboard-only[-dark]/ (TOUR_PALETTE=dark: the app in a dark palette).
#
#   tests/e2e/keyboard-only.sh <build folder>
# Exits 77 (a skip for CTest) where Xvfb, openbox, trayer, xdotool or the accessibility bus is missing.
set -Eeuo pipefail
cd "$(dirname "$0")/../.."

root=$PWD
name=keyboard-only
[[ ${TOUR_PALETTE:-light} == light ]] || name=$name-$TOUR_PALETTE
source scripts/lib/app-test.bash
source scripts/lib/keyboard-steps.bash
app_test_begin "$1" "$name"

private_orbel_start "$work" 127.0.0.6 "$tour_name"
tour_desktop_start
source scripts/lib/tour-palette.bash
tour_palette_apply
networks_in_range
tour_app_start "$app" "$probe_plugins"
wait_log "Device state: connectedAuthenticated" || stop_at "the app did not sign in by itself"
signed_in=$EPOCHREALTIME

# Down, then Up, in the list named `$1` that has the focus: each moves its current row (the one
# told as focused) and leaves the focus in the list; fails the step `$2` otherwise.
walk_list() {
  local key row
  for key in Down Up; do
    row=$(focused | cut -f8)
    press "$key"
    wait_until 30 current_row_moved_from "$row" || fail "$2: $key moved no row from \"$row\""
    expect_focus "$1" "$2: $key" || return 1
  done
}
current_row_moved_from() { [[ $(focused | cut -f8) != "$1" ]]; }

# --- Settings ------------------------------------------------------------------------------------
menu_pick "Settings\.\.\." "the settings window"
activate Settings || stop_at "no settings window"
expect_state Settings Networks "the settings window" checked || true
# The Networks tab: the interfaces' list is one stop; Down chooses the next interface (the Wi-Fi
# pane goes), Up the Wi-Fi interface again.
if tab_to Interfaces "the interfaces' list"; then
  picture settings-interfaces-focused
  press Down
  expect_shown "Wi-Fi networks" --gone || fail "Down in the interfaces' list chose no other interface"
  picture settings-interface-chosen
  # Up: Wi-Fi again, whose list the next step reaches.
  press Up
fi
# The Wi-Fi list: one stop; its rows by the arrows. Home (joined), then Cafe (saved): Return joins.
private_orbel_control DELETE /control/requests >/dev/null
if tab_to "Wi-Fi networks" "the Wi-Fi list"; then
  picture settings-wifi-row-focused
  press Down
  picture settings-wifi-second-row
  press Return
  expect_request "PUT /api/v1/connection/" "joining a saved network by Return" || true
  sleep 2
  # Attic (secured, not saved): its connect sheet; cancelled by Escape, the focus back on the list.
  activate Settings
  tab_to "Wi-Fi networks" "the Wi-Fi list, again" && {
    press End
    press Return
    # The sheet's password field takes the focus; its Cancel (Tab, Return) closes it.
    if expect_focus_role "password text" "Return on a secured network: its connect sheet's password field"; then
      picture settings-connect-sheet
      tab_to Cancel "the connect sheet's Cancel" && picture settings-connect-sheet-cancel-focused && press Return
      expect_focus "Wi-Fi networks" "the connect sheet gives the focus back"
    else
      picture settings-no-connect-sheet
    fi
  }
fi
# The saved networks' sheet: opened by Return, a network chosen by the arrows, forgotten (asked
# first), then cancelled; the focus goes back to the button.
if tab_to "All Saved Networks\.\.\." "the saved networks' button" --back || tab_to "All Saved Networks\.\.\." "the saved networks' button"; then
  opener=$(focused)
  press_and_wait Return || true # the sheet, once open, holds the focus
  if tab_to "Saved networks" "the saved networks' sheet, opened by Return"; then
    # Walked by the arrows, and again on a later visit, after Tab went through the sheet's buttons.
    walk_list "Saved networks" "the saved networks' list" || true
    tab_to Forget "the sheet's Forget" --back && tab_to "Saved networks" "the saved networks' list, again" &&
      walk_list "Saved networks" "the saved networks' list on a later visit" || true
    press Down
    sleep 0.3
    picture settings-saved-network-chosen
    tab_to Forget "the Forget button" --back && press Return
    # The alert's Cancel has the focus; Tab to its Forget, Space.
    if expect_focus Cancel "Forget asks first"; then
      picture settings-forget-asked
      tab_to Forget "the alert's Forget" && press space
      expect_request "DELETE /api/v1/networks/[0-9]+/" "forgetting a saved network" || true
      expect_shown "Forget Network" --gone || fail "the alert \"Forget Network\" stayed after its Forget"
    fi
    tab_to Cancel "the sheet's Cancel" && press Return
    expect_focus "$(cut -f2 <<<"$opener" | sed 's/[.]/\\./g')" "the saved networks' sheet gives the focus back"
    [[ $(focused) == "$opener" ]] || fail "the focus came back to another control: $(focused) (was $opener)"
  else
    fail "Return on \"All Saved Networks...\" opened no sheet"
  fi
fi
# Every tab, each selected by Right on the tab bar.
for tab in Computers Orbel General Manage; do
  to_tab "$tab" || true
  sleep 1
  picture "settings-${tab,,}"
  [[ $tab == General ]] && {
    # The first switch, toggled by Space and back.
    switch="Manage This Computer's Wi-Fi"
    tab_to "$switch" "the first switch"
    picture settings-general-switch-focused
    was=checked
    atspi state Settings "$switch" checked || was=unchecked
    press space
    sleep 0.5
    if atspi state Settings "$switch" checked; then now=checked; else now=unchecked; fi
    [[ $now != "$was" ]] || fail "Space did not toggle the switch \"$switch\""
    press space
    tab_to General "the General tab, again" --back
  }
  [[ $tab == Orbel ]] && {
    # The tab bar is one stop: Tab from the selected tab goes into the page, Shift+Tab back to it,
    # and Left selects the tab before it (and back by Right).
    press_and_wait Tab || fail "Tab moved the focus nowhere from the tab bar"
    [[ $(focused | cut -f1) != "page tab" ]] || fail "Tab from the selected tab stopped at another tab: $(focused_name)"
    press_and_wait shift+Tab && expect_focus Orbel "Shift+Tab back to the tab bar"
    press_and_wait Left && expect_focus Computers "Left on the tab bar" &&
      expect_state Settings Computers "Left on the tab bar" checked
    press_and_wait Right && expect_focus Orbel "Right on the tab bar"
  }
done
# The Manage tab's sheets: each opened by Return and cancelled by its Cancel link (Tab, Return);
# the focus goes back to the button that opened it.
for action in "Reboot…" "Erase…" "Factory Reset…"; do
  if tab_to "$action" "the button \"$action\""; then
    # The sheet takes the focus to its first control, its Cancel link (the factory reset's to its
    # code field, where the typing goes).
    press_and_wait Return || true
    first=Cancel
    [[ $action == "Factory Reset…" ]] && first="Reset Code"
    if expect_focus "$first" "the sheet of \"$action\", opened by Return: its first control" &&
      tab_to Cancel "the sheet of \"$action\": its Cancel link"; then
      picture "settings-sheet-${action%…}-cancel-focused"
      press Return
      expect_focus "$action" "the sheet of \"$action\" gives the focus back"
    fi
  fi
  tab_to Manage "the Manage tab, again" --back
done
# Discovery: Alt adds its tab; its list of network services is one stop, Down chooses the next.
press Alt_L
wait_until 30 shown Discovery || fail "Alt added no Discovery tab"
if to_tab Discovery; then
  tab_to "Network services" "the services' list" && {
    press Down
    sleep 0.5
    picture settings-discovery-service-chosen
  }
fi
press alt+F4
wait_gone "^Settings$" || fail "the settings window did not close"

# --- Threat Protection: each row's details ---------------------------------------------------------
private_orbel_control POST /control/state "$(/usr/bin/python3 -c '
import datetime, json, sys
now = datetime.datetime.now(datetime.timezone.utc)
step = max(now.timestamp() - float(sys.argv[1]), 1) / 12
print(json.dumps({"alerts": [{"code": 17, "message": "Blocked",
    "timestamp": (now - datetime.timedelta(seconds=i * step)).strftime("%Y-%m-%dT%H:%M:%S.%fZ"),
    "data": {"ip_address": "198.51.100.%d" % (i + 10), "country_code": "DE" if i % 3 == 0 else "NL"}}
    for i in range(12)]}))' "$signed_in")" >/dev/null
menu_pick "Threat Protection" "the protection window"
if activate "Threat Protection"; then
  sleep 2
  if tab_to "Blocked addresses" "the table"; then
    # Each row's details: the address looked up (its own each time), the popover closed by Escape,
    # the focus back on the table; Down to the next row, scrolled into view.
    for row in $(seq 12); do
      private_orbel_control DELETE /control/requests >/dev/null
      ((row > 1)) && press Down
      press Return
      expect_request "GET /[^/]+/json/" "row $row's details" || true
      ((row == 1 || row == 12)) && picture "protection-details-row-$row"
      press Escape
      expect_focus "Blocked addresses" "row $row's details give the focus back"
    done
  fi
  press alt+F4
  wait_gone "Threat Protection" || fail "the protection window did not close"
fi

# --- the first run ---------------------------------------------------------------------------------
menu_pick "Sign Out" "Sign Out"
if alert=$(wait_window "Sign Out"); then
  xdotool windowactivate --sync "$alert" key Return
fi
wait_log "Device state: connectedNotAuthenticated" || stop_at "not signed out"
if activate "^Yorv Setup$"; then
  tab_to "Get Started" "the introduction's button" && picture setup-get-started-focused && press Return
  expect_shown Continue || fail "Return on \"Get Started\" did not show the network page"
  tab_to "Continue" "the network page's button" && press Return
  expect_focus_role text "the e-mail page's field"
  xdotool type "keys@example.com"
  press Return
  code=$(wait_until 30 private_orbel_emailed_code) || fail "no sign-in code was e-mailed"
  expect_focus "Sign.+In Code" "the code page's field"
  signing_in=$(log_lines)
  xdotool type "$code"
  press Return
  wait_log_after "$signing_in" "Device state: connectedAuthenticated" || fail "the first run did not sign in"
  expect_shown Done || fail "the first run's last page did not show"
  picture setup-complete
  press Return
  wait_gone "^Yorv Setup$" || fail "the setup window stayed after the first run"
fi

# The keyboard's focus as drawn (the probe's contrast audit; the tour judges the rest of it).
if grep -E "Contrast audit: .*keyboard focus" "$work/app-output" | sed -E "s/^.*(Contrast audit: )/\1/" | sort -u >"$work/audit" &&
  [[ -s $work/audit ]]; then
  fail "a keyboard focus not shown, or too faint on what is next to it (the probe's findings):"
  cat "$work/audit"
fi
app_test_end
