#!/usr/bin/env bash
# What a screen reader is told as windows open, pages change and controls become available: the
# real app against the simulated Orbel on the tour's desktop, driven by the keyboard alone, while
# what a screen reader speaks from is recorded from the accessibility bus (scripts/lib/tour-atspi.py
# listen). The scenes, in the order they are played (scenes): Settings opens with the focus told on
# its selected tab, and Ctrl+PageDown and Ctrl+Shift+Tab pressed inside a page take it to the tab
# they select; Threat Protection opens with the focus told on its table's first row; the first run,
# signed out, page by page: each page's first control told as the page comes, with the page's title
# as its context, and each button that a typed field makes available ("Send Code", "Continue") told
# available as it becomes so, and then when Tab reaches it. Each key is pressed once the listener
# has heard nothing for a moment. Pictures go to <build folder>/screenshots/screen-reader-focus/.
#
#   tests/e2e/screen-reader-focus.sh <build folder>
# Exits 77 (a skip for CTest) where Xvfb, openbox, trayer, xdotool or the accessibility bus is missing.
set -Eeuo pipefail
cd "$(dirname "$0")/../.."

source scripts/lib/app-test.bash
source scripts/lib/keyboard-steps.bash
source scripts/lib/screen-reader-steps.bash
app_test_begin "$1" screen-reader-focus

# The mark of what was told before a key pressed once the listener is quiet.
mark=0
press_quietly() {
  wait_quiet
  mark=$(told_count)
  press "$@"
}
# Whether the control named `$2` was told available (or, with `$3` unavailable, so) after line
# `$1`, as the last change of its availability told.
availability_told() {
  [[ $(told_said "$1" | awk -F'\t' -v name="$2" '($1 == "available" || $1 == "unavailable") && $3 == name { last = $1 }
    END { print last }') == "${3:-available}" ]]
}
expect_available_told() {
  wait_told availability_told "$2" "$3" && return 0
  fail "$1: no change of \"$3\" to available told; told:"
  told_lines "$2"
}

# --- the scenes ------------------------------------------------------------------------------------
settings_tabs() {
  local opened=$(told_count)
  menu_pick "Settings\.\.\." "the settings window"
  activate Settings || return 0
  expect_focus_told "Settings opened" "$opened" "page tab" Networks
  expect_focus Networks "Settings opened"
  picture settings-opened
  # From inside a page: the next tab.
  tab_to Interfaces "the Networks page's list" || return 0
  press_quietly ctrl+Page_Down
  expect_focus_told "Ctrl+PageDown in the Networks page" "$mark" "page tab" Computers &&
    expect_focus Computers "Ctrl+PageDown in the Networks page" &&
    expect_state Settings Computers "Ctrl+PageDown in the Networks page" checked
  picture settings-ctrl-page-down
  # The Computers page has no control without other computers: back on the tab bar, then from
  # inside the Networks page again, to the last tab, round the start.
  press_quietly ctrl+Page_Up
  expect_focus_told "Ctrl+PageUp on the Computers tab" "$mark" "page tab" Networks
  tab_to Interfaces "the Networks page's list, again" || return 0
  press_quietly ctrl+shift+Tab
  expect_focus_told "Ctrl+Shift+Tab in the Networks page" "$mark" "page tab" Manage &&
    expect_focus Manage "Ctrl+Shift+Tab in the Networks page"
  expect_named_stop "Ctrl+Shift+Tab in the Networks page"
  close_window "^Settings$"
}
protection() {
  local opened
  post_blocks 3
  opened=$(told_count)
  menu_pick "Threat Protection" "the protection window"
  activate "Threat Protection" || return 0
  expect_focus_told "Threat Protection opened" "$opened" "table row" "198\.51\.100\.[0-9]+, .+, .+"
  expect_focus "Blocked addresses" "Threat Protection opened"
  close_window "Threat Protection"
}
# Each page as it comes: its first control told, named, with the page's title.
first_run() {
  local opened code
  opened=$(told_count)
  sign_out
  activate "^Yorv Setup$" || return 0
  expect_focus_told "the setup window opened" "$opened" "push button" "Get Started" ".+ Orbel"
  picture setup-opened
  press_quietly Return
  expect_focus_told "Return on \"Get Started\"" "$mark" ".+" ".+" "Connect Your Orbel"
  expect_named_stop "the network page"
  tab_to Continue "the network page's button" || return 0
  press_quietly Return
  expect_focus_told "Return on \"Continue\"" "$mark" "text" "E-mail Address" "Sign In"
  picture setup-email
  # Send Code becomes available as the address is typed: told then, and when Tab reaches it.
  wait_quiet
  mark=$(told_count)
  xdotool type "reader@example.com"
  expect_available_told "typing the address" "$mark" "Send Code"
  press_quietly Tab
  expect_focus_told "Tab from the address" "$mark" "push button" "Send Code" "Sign In"
  expect_state "^Yorv Setup$" "Send Code" "Send Code reached by Tab" sensitive
  press_quietly Return
  expect_focus_told "Return on \"Send Code\"" "$mark" "text" "Sign.+In Code" "Check Your E-mail"
  code=$(wait_until 30 private_orbel_emailed_code) || { fail "no sign-in code was e-mailed"; return 0; }
  wait_quiet
  mark=$(told_count)
  xdotool type "$code"
  expect_available_told "typing the code" "$mark" Continue
  press_quietly Tab
  tab_to Continue "the code page's Continue"
  expect_state "^Yorv Setup$" Continue "Continue reached by Tab" sensitive
  press_quietly Return
  expect_focus_told "Return on \"Continue\" with the code" "$mark" "push button" Done "You're All Set"
  picture setup-done
  press_quietly Return
  wait_gone "^Yorv Setup$" || fail "the setup window stayed after the first run"
}
scenes=(settings_tabs protection first_run)

private_orbel_start "$work" 127.0.0.6 "$tour_name"
tour_desktop_start
networks_in_range
listened_app_start
play_scenes "${scenes[@]}"
app_test_end
