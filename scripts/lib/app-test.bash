# Sourced by the app-level tests of tests/e2e/ that drive the real app on the tour's desktop
# (scripts/lib/tour-desktop.bash): checks the build and the tools (a test exits 77, a skip for
# CTest, where Xvfb, openbox, trayer, xdotool or the accessibility bus is missing), sources the
# simulated Orbel's and the desktop's libraries, and ends them and the private folder however the
# test ends, keeping the app's output beside the pictures. The caller is at the project's top
# and sets tour_name and pictures (a fresh folder is made there) first.
#   app_test_start <build folder>   sets build, app, probe_plugins, warnings_pattern and work
#   stop_at <text>                  fails the step and ends the test (a step the next ones need)
app_test_start() {
  build=$(realpath "$1")
  app=$build/src/app/YorvClient
  probe_plugins=$build/tests/tour/plugins
  [[ -x $app && -f $probe_plugins/generic/libtourprobe.so ]] || { echo "no YorvClient or tour probe in $build" >&2; exit 1; }
  for tool in Xvfb openbox trayer xdotool xprop import secret-tool /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { echo "$tool is missing; skipping" >&2; exit 77; }
  done
  /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    { echo "python3-gi's Atspi is missing; skipping" >&2; exit 77; }
  warnings_pattern=$(head -n 1 tests/ui/support/qml-warnings.regex)
  rm -rf "$pictures" && mkdir -p "$pictures"
  work=$(mktemp -d)
  source scripts/lib/private-orbel.bash
  source scripts/lib/tour-desktop.bash
  trap app_test_cleanup EXIT
  trap 'echo "$tour_name: FAIL: stopped at line $LINENO: $BASH_COMMAND"' ERR
  trap 'exit 130' INT TERM
}

app_test_cleanup() {
  trap '' INT TERM
  tour_desktop_stop
  private_orbel_stop
  [[ -f $work/app-output ]] && cp "$work/app-output" "$pictures/app-output.log"
  # The document portal that the app's session bus started leaves its folder in the runtime
  # folder as it ends, a moment after the app.
  for _ in $(seq 50); do rm -rf "$work" 2>/dev/null && break; sleep 0.1; done
}

stop_at() {
  fail "$1"
  echo "$tour_name: stopped; the app's output is in $pictures/app-output.log"
  exit 1
}
