#!/usr/bin/env bash
# The menu's own window (a desktop without a tray) by the keyboard alone and by what a screen reader
# is told: the real app, signed in against the simulated Orbel on the tour's desktop with the tray
# gone, while every event a screen reader speaks from is recorded from the accessibility bus
# (scripts/lib/tour-atspi.py listen). Another launch of the app brings the window forward: it is
# told as a window named "Yorv" (a frame) whose first row then has the focus, told by its words;
# each Down tells the next row (a menu item named by its words) and comes round to the first, Up
# from the first tells the last, Home the first, Tab the second; Escape closes the window; brought
# forward again, Return on "Settings..." opens Settings. No focus rests on anything nameless or on
# anything but a row. Pictures of each step go to <build folder>/screenshots/menu-window-keys/.
#
#   tests/e2e/menu-window-keys.sh <build folder>
# Exits 77 (a skip for CTest) where Xvfb, openbox, trayer, xdotool or the accessibility bus is missing.
set -Eeuo pipefail
cd "$(dirname "$0")/../.."

source scripts/lib/app-test.bash
source scripts/lib/keyboard-steps.bash
source scripts/lib/screen-reader-steps.bash
app_test_begin "$1" menu-window-keys

# --- what was told ---------------------------------------------------------------------------------
# The name of the last row (a menu item) told focused after line `$1` other than `$2`; fails when
# there is none.
row_told() {
  told_said "$1" | awk -F'\t' -v other="${2-}" '
    $1 == "focus" && $2 == "menu item" && $3 != "" && $3 != other { name = $3 }
    END { if (name == "") exit 1; print name }'
}
# Whether the window "Yorv" was told as a frame after line `$1`, and a row focused after it.
opening_told() {
  told_said "$1" | awk -F'\t' '
    $1 == "window" && $2 == "frame" && $3 == "Yorv" { framed = 1 }
    framed && $1 == "focus" && $2 == "menu item" && $3 != "" { found = 1 }
    END { exit !found }'
}
# Fails the step `$2` where a focus after line `$1` went to anything but a named row.
expect_only_rows_focused() {
  local stray
  stray=$(told_said "$1" | awk -F'\t' '$1 == "focus" && ($2 != "menu item" || $3 == "")')
  [[ -z $stray ]] && return 0
  fail "$2: the focus went to something other than a named row:"
  sed 's/\t/ /g; s/^/    /' <<<"$stray"
}

# Another launch of the app, which asks the running one to bring its window forward and ends.
launch_again() {
  DBUS_SESSION_BUS_ADDRESS=$(cat "$work/session-bus") env -u QT_QPA_GENERIC_PLUGINS -u ORBEL_TOUR_PROBE_SOCKET \
    "$app" >>"$work/second-launch" 2>&1 || fail "another launch of the app ended with status $?"
}
# Brings the window forward by another launch, for the step `$1`: the window must be told, then
# its first row, whose name goes to opened_row.
open_window() {
  local mark
  mark=$(told_count)
  launch_again
  activate "^Yorv$" || stop_at "another launch brought no menu window"
  if ! wait_told opening_told "$mark"; then
    fail "$1: opening the menu's window told no frame \"Yorv\" and then a row; told:"
    told_lines "$mark"
    return 1
  fi
  expect_only_rows_focused "$mark" "$1"
  opened_row=$(row_told "$mark")
}

private_orbel_start "$work" 127.0.0.7 "$tour_name"
tour_desktop_start
# No tray: the app shows its menu in a window of its own.
kill "$(sed -n 2p "$work/helpers-pid")"
tray_gone() { ! tray_runs; }
wait_until 30 tray_gone || stop_at "trayer did not end"
networks_in_range
listened_app_start
wait_window "^Yorv$" >/dev/null || stop_at "no menu window without a tray"
# Closed first, so that the window is opened as a user opens it once the app has settled.
activate "^Yorv$" && press Escape
wait_gone "^Yorv$" || fail "Escape did not close the menu's window"

# --- each row by Down, and round -------------------------------------------------------------------
open_window "opening" || stop_at "the menu's window told no row as it opened"
first=$opened_row
picture opened
rows=("$first")
previous=$first
while :; do
  mark=$(told_count)
  press Down
  if ! row=$(wait_told_output row_told "$mark" "$previous"); then
    fail "Down from \"$previous\" told no other row; told:"
    told_lines "$mark"
    break
  fi
  expect_only_rows_focused "$mark" "Down from \"$previous\""
  [[ $row == "$first" ]] && break
  ((${#rows[@]} < 30)) || { fail "Down did not come round to \"$first\": ${rows[*]}"; break; }
  rows+=("$row")
  previous=$row
done
echo "$tour_name: rows by Down: ${rows[*]}"
printf '%s\n' "${rows[@]}" | grep -x -F "Settings..." >/dev/null || fail "Down did not reach \"Settings...\""
[[ ${rows[-1]} == "Quit Yorv" ]] || fail "the last row reached by Down is \"${rows[-1]}\", not \"Quit Yorv\""
picture round

# Up from the first row: the last; Home: the first; Tab: the second.
step() {
  local key=$1 expected=$2 before=$3 mark row
  mark=$(told_count)
  press "$key"
  if ! row=$(wait_told_output row_told "$mark" "$before") || [[ $row != "$expected" ]]; then
    fail "$key from \"$before\" told \"${row:-nothing}\", not \"$expected\"; told:"
    told_lines "$mark"
  fi
  expect_only_rows_focused "$mark" "$key"
}
step Up "${rows[-1]}" "$first"
step Home "$first" "${rows[-1]}"
step Tab "${rows[1]}" "$first"

press Escape
wait_gone "^Yorv$" || fail "Escape did not close the menu's window"

# --- Return on "Settings..." -----------------------------------------------------------------------
if open_window "opening again"; then
  if tab_to "Settings\.\.\." "the menu window's Settings row"; then
    picture settings-row-focused
    press Return
    wait_window "^Settings$" >/dev/null || fail "Return on \"Settings...\" opened no Settings"
    picture settings
  fi
fi

kill "$listener" 2>/dev/null || true
cp "$told" "$pictures/told.log"
[[ -f $work/second-launch ]] && cp "$work/second-launch" "$pictures/second-launch.log"
app_test_end
