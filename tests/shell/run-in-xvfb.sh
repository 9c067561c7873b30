#!/usr/bin/env bash
# Runs a command in a virtual X server of its own (Xvfb picks a free display, so that two starting
# together cannot take the same one) and a private session bus that activates nothing
# (tests/system/private-session-bus.conf), so no desktop service the machine has is started.
# ORBEL_XVFB_SCREEN sets the screen (default 1280x800x24). Exits 77 (a skip for CTest) where Xvfb
# is missing.
set -euo pipefail
if ! command -v Xvfb >/dev/null || ! command -v dbus-run-session >/dev/null; then
  echo "run-in-xvfb: Xvfb or dbus-run-session is missing; skipping" >&2
  exit 77
fi
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${ORBEL_XVFB_SCREEN:-1280x800x24}" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb-errors" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 200); do [[ -s $work/display ]] && break; sleep 0.05; done
[[ -s $work/display ]] || { cat "$work/xvfb-errors" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY QT_QPA_PLATFORM=xcb
dbus-run-session --config-file="$(dirname "$0")/../system/private-session-bus.conf" -- "$@"
