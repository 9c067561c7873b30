# Sourced by the tests that listen to what a screen reader is told (tests/e2e/screen-reader-*.sh,
# menu-window-keys.sh), after keyboard-steps.bash: the listener on the accessibility bus
# (scripts/lib/tour-atspi.py listen) and what it wrote to $told, one line per event: kind, role,
# name (and after a focus its context, the named groupings and dialogs it lies in), tab-separated.
#   listener_start           starts listening to the app (after tour_app_start) into $work/told
#   listened_app_start       starts the app (tour_app_start) and the listener, and waits until the
#                            app has signed in by itself (signed_in: when, for post_blocks)
#   play_scenes <scene...>   plays each scene once the listener is quiet (scene_mark: the lines told
#                            before it; a failed check is noted by fail and the scene goes on, a
#                            failed command stops the test), then keeps what was told beside the
#                            pictures
#   told_count, told_since <count>, told_lines <count>   the lines written (after the first count)
#   wait_quiet               waits until the listener has heard nothing for a moment (before a key,
#                            so that what earlier steps made the app tell is not taken for the key's)
#   wait_told <command...>   waits until the command (a check of what was told) succeeds, as long
#                            as the listener still hears the app, up to 30 s after it went quiet;
#   wait_told_output <command...>   the same, then the command's output
#   focus_told <count> <role> <name> [<context>]   whether a focus on a control of that role and
#                            name (and context) was told after the first count lines (regular
#                            expressions matching the whole role, name and context)
#   expect_focus_told <step> <count> <role> <name> [<context>]   waits for it; fails the step else
#   expect_named_stop <step>  fails the step when the focus rests on a control or row without a name
# Each wait is for what it waits for, as long as the app on a loaded machine still tells something.
told=
listener_start() {
  told=$work/told
  : >"$told"
  DBUS_SESSION_BUS_ADDRESS=$(cat "$work/session-bus") /usr/bin/python3 scripts/lib/tour-atspi.py listen "$app_pid" "$told" &
  listener=$!
  trap 'kill "$listener" 2>/dev/null || true; app_test_cleanup' EXIT
  wait_until 30 grep -q -x listening "$told" || stop_at "the accessibility bus's events could not be listened to"
}
listened_app_start() {
  tour_app_start "$app" "$probe_plugins"
  listener_start
  wait_log "Device state: connectedAuthenticated" || stop_at "the app did not sign in by itself"
  signed_in=$EPOCHREALTIME
}
play_scenes() {
  local scene
  for scene in "$@"; do
    wait_quiet
    scene_mark=$(told_count)
    "$scene"
  done
  cp "$told" "$pictures/told.log"
}
told_count() { wc -l <"$told"; }
told_since() { tail -n +"$(($1 + 1))" "$told"; }
told_lines() { told_since "$1" | sed 's/\t/ /g; s/^/    /'; }
# The told lines without the marks that set an outside text apart from the app's own (first strong
# isolate, pop): they are not said.
told_said() { told_since "$1" | sed 's/\xe2\x81\xa8//g; s/\xe2\x81\xa9//g'; }

# Quiet: nothing heard for half a second, and nothing being read (the listener asks the app about
# an event it heard; an app slow to answer is not quiet).
listener_quiet() {
  [[ ! -e $told.busy ]] || return 1
  local heard
  heard=$(stat -c %.3Y "$told.heard" 2>/dev/null) || return 0
  (($(date +%s%3N) - ${heard/./} >= 500))
}
wait_quiet() {
  wait_until 60 listener_quiet || echo "$tour_name: note: the listener still hears the app after a minute"
}
# Waits until the command succeeds, for as long as the listener still hears or reads what the app
# tells (an app loaded by the sanitizers answers the listener's questions late, and the events
# behind wait for them): it gives up once the listener has been quiet for 30 s, or after 3 minutes.
wait_told() {
  local deadline=$((SECONDS + 180)) quiet_since=$SECONDS
  until "$@"; do
    listener_quiet || quiet_since=$SECONDS
    ((SECONDS - quiet_since < 30 && SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
wait_told_output() { wait_told "$@" >/dev/null && "$@"; }

focus_told() {
  told_said "$1" | awk -F'\t' -v role="^($2)\$" -v name="^($3)\$" -v context="^(${4:-.*})\$" \
    '$1 == "focus" && $2 ~ role && $3 ~ name && $4 ~ context { found = 1 } END { exit !found }'
}
expect_focus_told() {
  local what=$1
  shift
  wait_told focus_told "$@" && return 0
  fail "$what: no focus told on a $2 named \"$3\"${4:+ in \"$4\"}; told:"
  told_lines "$1"
  return 1
}

expect_named_stop() {
  local role name row_role row_name
  IFS=$'\t' read -r role name _ _ _ _ row_role row_name < <(focused; echo)
  [[ -n $role && -z $name ]] && fail "$1: the focus rests on a $role without a name"
  [[ -n $row_role && -z $row_name ]] && fail "$1: the focus rests on a $row_role without a name"
  return 0
}
