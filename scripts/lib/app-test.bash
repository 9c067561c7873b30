# Sourced by the tests that drive the real app on the tour's desktop (tests/e2e/*.sh), from the
# repository's top folder, after `set -Eeuo pipefail`: what each of them starts and ends with.
#   app_test_begin <build folder> <name> <tool...>   sets build, app, probe_plugins, tour_name,
#                       pictures (<build folder>/screenshots/<name>, emptied) and work (a private
#                       folder), sources private-orbel.bash and tour-desktop.bash and cleans up at
#                       the exit; exits 77 (a skip for CTest) where Xvfb, openbox, trayer, xdotool,
#                       the accessibility bus or one of the tools named is missing
#   stop_at <text>      fails the step and ends the test: the next steps need it
#   app_test_end        fails on a Qt or QML warning in the app's output, then ends with the verdict

app_test_begin() {
  build=$(realpath "$1")
  tour_name=$2
  shift 2
  app=$build/src/app/YorvClient
  probe_plugins=$build/tests/tour/plugins
  [[ -x $app && -f $probe_plugins/generic/libtourprobe.so ]] || { echo "no YorvClient or tour probe in $build" >&2; exit 1; }
  local tool
  for tool in Xvfb openbox trayer xdotool xprop import /usr/libexec/at-spi-bus-launcher "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool is missing; skipping" >&2; exit 77; }
  done
  /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    { echo "python3-gi's Atspi is missing; skipping" >&2; exit 77; }
  pictures=$build/screenshots/$tour_name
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

app_test_end() {
  local warnings_pattern
  warnings_pattern=$(head -n 1 tests/ui/support/qml-warnings.regex)
  if grep -E -n "$warnings_pattern" "$work/app-output" >"$work/warnings"; then
    fail "Qt or QML warnings in the app's output:"
    cat "$work/warnings"
  fi
  if ((${#failures[@]})); then
    echo "$tour_name: ${#failures[@]} failure(s); pictures in $pictures"
    exit 1
  fi
  echo "$tour_name: passed; pictures in $pictures"
}
