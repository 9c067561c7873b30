#!/usr/bin/env bash
# check-format.sh holds to clang-format 14: with another version, and without one, it fails and
# says which it wants (and which it found), before it judges any file.
#
#   tests/format/check-format-version.sh <source folder>
set -euo pipefail
check=$(dirname "$0")/check-format.sh
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
printf '#!/bin/sh\necho "Ubuntu clang-format version 15.0.7"\n' >"$fake/clang-format"
chmod +x "$fake/clang-format"
status=0
expect() { # <source folder> <text expected> <program> <case>
  local output
  if output=$(ORBEL_CLANG_FORMAT=$3 "$check" "$1" 2>&1); then
    echo "FAIL: $4: check-format passed: $output"
    status=1
  elif [[ $output != *"$2"* ]]; then
    echo "FAIL: $4: check-format said \"$output\", not \"$2\""
    status=1
  else
    echo "ok: $4: $output"
  fi
}
expect "$1" "is clang-format 15 (\"Ubuntu clang-format version 15.0.7\"), but the layout is clang-format 14's" \
  "$fake/clang-format" "another version"
expect "$1" "clang-format 14 is missing" "$fake/none" "missing"
exit "$status"
