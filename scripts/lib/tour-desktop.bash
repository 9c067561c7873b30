# Sourced by scripts/tour and by the tests that drive the real app as a user would (tests/e2e/), and
# by scripts/demo for its desktop: a virtual X server with a window manager (openbox: stacking and
# focus as on a desktop) and a tray (trayer), each in a session of its own (a Ctrl-C in the
# terminal reaches the app alone, which quits on it while its display stays), the build's YorvClient on it with the tour's probe, on a private session bus with the
# accessibility bus and a keyring that keeps the simulated Orbel's device user, and a user's steps:
# the tray menu's rows (found by the probe inside the app, as Qt leaves popups off the bus), the
# windows' controls (found on the accessibility bus), the app's output.
#
# The caller sets work (a private folder), pictures (where pictures go) and tour_name (the prefix of
# its messages), and starts the private home and the simulated Orbel (scripts/lib/private-orbel.bash)
# first: the desktop's programs write there too.
#   tour_desktop_start       the X server (TOUR_DISPLAY, else a free display it picks), openbox, trayer
#                            along the top; the screen TOUR_SCREEN (1600x1000 unless set), and with
#                            TOUR_TRAY_STRUT=1 the tray reserves its strip as a desktop's panel does
#                            (the work area is the screen less the tray)
#   tour_app_start <app> <plugin folder>   the app signed in by itself (app_pid; app_session, the
#                            job that ends with its status; its output in $work/app-output), pinned to
#                            two cores: TOUR_APP_CORES, else the first two the caller may use
#   tour_desktop_stop        ends the app, the desktop's programs and the X server
#   fail <text>              notes a failed step (in the list failures) and goes on
source "$(dirname "${BASH_SOURCE[0]}")/wait-until.bash"
# A wait for the app gives up once it has ended.
wait_abandoned() { app_ended; }

app_pid=
x_pid=
step=0
failures=()
fail() {
  echo "$tour_name: FAIL: $*"
  failures+=("$*")
}

tour_screen=${TOUR_SCREEN:-1600x1000}
tour_desktop_start() {
  # The server picks a free display itself and says which (-displayfd): a number chosen before it
  # starts could be taken meanwhile by another run, whose server the tour would then drive.
  if [[ -n ${TOUR_DISPLAY:-} ]]; then
    setsid Xvfb "$TOUR_DISPLAY" -screen 0 "${tour_screen}x24" -dpi 96 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    x_pid=$!
    display=$TOUR_DISPLAY
  else
    setsid Xvfb -displayfd 3 -screen 0 "${tour_screen}x24" -dpi 96 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    x_pid=$!
    wait_until 60 test -s "$work/display" || { echo "$tour_name: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    display=:$(head -n 1 "$work/display")
  fi
  export DISPLAY=$display
  wait_until 60 x_server_answers || { echo "$tour_name: the X server does not answer" >&2; exit 1; }
  # Openbox as installed, with its own bindings (Alt+click moves a window).
  setsid openbox >"$work/openbox.log" 2>&1 &
  echo $! >"$work/helpers-pid"
  wait_until 60 window_manager_runs || { echo "$tour_name: openbox did not start" >&2; exit 1; }
  local strut=false
  [[ ${TOUR_TRAY_STRUT:-} == 1 ]] && strut=true
  setsid trayer --edge top --align right --widthtype request --height 32 --SetDockType true \
    --SetPartialStrut "$strut" >/dev/null 2>&1 &
  echo $! >>"$work/helpers-pid"
  wait_until 60 tray_runs || { echo "$tour_name: trayer did not start" >&2; exit 1; }
}
x_server_answers() { xprop -root >/dev/null 2>&1; }
# A window manager names its check window on the root window (EWMH), once it manages windows.
window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep "window id" >/dev/null; }
# trayer's window exists once it has taken the system tray's selection.
tray_runs() { xdotool search --classname "^trayer$" >/dev/null 2>&1; }

# The layout audit reports any window whose texts overlap each other or a control, or reach beyond it.
# The tour's probe (the layout and contrast audits and the frame counter) is a plugin only the tour loads; the
# accessibility bus shows the app's windows and controls to the tour.
tour_app_start() {
  probe_socket=$work/probe
  export LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb QT_LOGGING_TO_CONSOLE=1 QT_PLUGIN_PATH=$2 \
    QT_QPA_GENERIC_PLUGINS=tourprobe ORBEL_TOUR_PROBE_SOCKET=$probe_socket QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  # The app runs on two cores: TOUR_APP_CORES, else the first two this script may use.
  app_cores=${TOUR_APP_CORES:-$(/usr/bin/python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:2])))')}
  export TOUR_APP_PID=$work/app-pid TOUR_APP_CORES=$app_cores TOUR_SESSION_BUS=$work/session-bus
  dbus-run-session -- bash -c '
    printf "%s" "$DBUS_SESSION_BUS_ADDRESS" >"$TOUR_SESSION_BUS"
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    printf "%s" "keyring-of-the-tour" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    printf "%s" "secret-1" | secret-tool store --label="Yorv Authorizer: ORB-0001" \
      xdg:schema org.yorv.Client.GenericPassword service "Yorv Authorizer: ORB-0001" account user-1
    echo $$ >"$TOUR_APP_PID"
    exec taskset -c "$TOUR_APP_CORES" "$@"' tour "$1" >"$work/app-output" 2>&1 &
  app_session=$! # ends with the app's status
  wait_until 60 test -s "$work/app-pid" && app_pid=$(cat "$work/app-pid")
  [[ -n $app_pid ]] || { cat "$work/app-output"; echo "$tour_name: the app did not start" >&2; exit 1; }
}

tour_desktop_stop() {
  if [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null; then
    wait_until 10 app_ended || true
  fi
  [[ -f $work/helpers-pid ]] && kill $(cat "$work/helpers-pid") 2>/dev/null || true
  [[ -n $x_pid ]] && kill "$x_pid" 2>/dev/null || true
}

picture() {
  step=$((step + 1))
  local file
  file=$(printf '%s/%02d-%s.png' "$pictures" "$step" "$1")
  import -window root "$file"
  echo "$tour_name: picture $(basename "$file")"
}
app_ended() { [[ -n $app_pid ]] && ! kill -0 "$app_pid" 2>/dev/null; }
# Prints the id of the app's shown window whose title matches `$1`; fails when there is none.
shown_window() {
  local id
  id=$(xdotool search --all --pid "$app_pid" --onlyvisible --name "$1" 2>/dev/null | tail -n 1 || true)
  [[ -n $id ]] && echo "$id"
}
not_shown() { ! shown_window "$1" >/dev/null; }
# Waits up to a minute for a window of the app whose title matches; prints its id.
wait_window() { wait_until 60 shown_window "$1"; }
wait_gone() { wait_until 60 not_shown "$1"; }
# Waits up to a minute for a line of the app's log that matches.
wait_log() { wait_until 60 grep -q "$1" "$work/app-output"; }
# Opens the tray menu and picks the command `n` places up from its last one (Quit is 1).
# The tray icon is trayer's only one, at the top right of the screen.
# (None is an answer too: xdotool then exits 1, as it does when a window goes while it looks.)
app_windows() { { xdotool search --all --pid "$app_pid" --onlyvisible "" 2>/dev/null || true; } | sort | tr '\n' ' '; }
# Whether the app shows a window not among `$1` (app_windows before; one closing just then does
# not count).
new_window_since() { comm -13 <(tr ' ' '\n' <<<"$1" | sort) <(app_windows | tr ' ' '\n' | sort) | grep . >/dev/null; }
click_tray() {
  local before
  before=$(app_windows)
  xdotool mousemove $((${tour_screen%%x*} - 16)) 16 sleep 0.2 click 1
  # The menu is a new window of the app; keys go to it once it has taken the keyboard. An app
  # busy loading a window opens it late.
  wait_until 30 new_window_since "$before" || echo "$tour_name: note: no menu window seen"
  sleep 0.3
}
# Opens the tray's menu and clicks its row whose first line is named `$1` (a regular expression);
# fails the step `$2` (and closes the menu) when no such row is shown or something else is drawn
# where it is. Qt leaves popups out of the app's accessible children on the bus, so the probe reads
# the menu's accessible rows in the app.
menu_pick() {
  click_tray
  if menu_point "$1" "$2"; then xdotool click 1; fi
}
# Points at the open menu's row named `$1` (a regular expression), which highlights it (and opens
# its submenu); fails the step `$2`, closes the menu and returns 1 when there is no such row.
menu_point() {
  local at
  at=$(probe menu-row "$1")
  if [[ $at =~ ^([0-9]+)\ ([0-9]+)$ ]]; then
    xdotool mousemove "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" sleep 0.3
    return 0
  fi
  fail "$2: no click on the menu's row \"$1\": $at"
  xdotool key Escape key Escape
  return 1
}
# The probe's answer to the request line `$*` (see tests/tour/probe/TourProbePlugin.cpp).
probe() {
  /usr/bin/python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
s.sendall(sys.argv[2].encode() + b"\n")
data = b""
while chunk := s.recv(65536):
    data += chunk
sys.stdout.write(data.decode())' "$probe_socket" "$*"
}
close_window() {
  local id
  id=$(wait_window "$1") || { fail "no window \"$1\" to close"; return; }
  # As a user closes it: the window manager's close (Alt+F4 in openbox) asks the app politely, on
  # the window that has the keyboard. Pressed again while the window stays: a press made before the
  # window manager had given it the keyboard closed nothing.
  local try
  for try in 1 2 3; do
    xdotool windowactivate --sync "$id" 2>/dev/null || true
    xdotool key alt+F4
    wait_until 20 not_shown "$1" && return 0
    echo "$tour_name: note: the window \"$1\" is still shown after Alt+F4 (try $try)"
  done
  fail "the window \"$1\" did not close"
}
# The accessibility bus: `atspi <command> <window title> ...` (scripts/lib/tour-atspi.py) on the app,
# asked again (up to ten times, while the app runs) where it did not answer within a minute (a loaded
# app stalls a minute and more building a window: what it answers then is what the step needs).
atspi() {
  local command=$1 status try
  shift
  for try in {1..10}; do
    DBUS_SESSION_BUS_ADDRESS=$(cat "$work/session-bus") /usr/bin/python3 scripts/lib/tour-atspi.py "$command" "$app_pid" "$@" &&
      return 0
    status=$?
    ((status == 3)) && ! app_ended || return "$status"
    echo "$tour_name: note: the app did not answer on the accessibility bus (try $try)" >&2
  done
  return "$status"
}
# Clicks the control named `$2` in the window titled `$1` (more arguments go to the helper); fails
# the step `$3` when it is not found or something else is drawn where it is.
click_named() {
  atspi click "$1" "$2" "${@:4}" || { fail "$3: no click on \"$2\" in \"$1\""; return 1; }
}
# Fails the step `$3` unless the control `$2` of the window `$1` has come to have the state `$4`.
expect_state() {
  wait_until 30 atspi state "$1" "$2" "$4" && return 0
  fail "$3: \"$2\" in \"$1\" is not $4"
  return 1
}
# Waits up to a minute for the app's log to have grown by a line matching `$2`; `$1` is a line count.
wait_log_after() { wait_until 60 logged_after "$1" "$2"; }
logged_after() { tail -n +"$(($1 + 1))" "$work/app-output" | grep -- "$2" >/dev/null; }
log_lines() { wc -l <"$work/app-output"; }
