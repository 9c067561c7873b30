#!/usr/bin/env bash
# Fails on a C++ file under src/, tests/ or fuzz/ that is not laid out as .clang-format says, and
# names each such file with the first lines clang-format would change (`clang-format -i <file>`
# mends it).
#
#   tests/format/check-format.sh <source folder>
set -euo pipefail
cd "$1"
command -v clang-format >/dev/null || { echo "check-format: clang-format is missing (scripts/setup installs it)"; exit 1; }
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
# --dry-run -Werror reports each change as an error and exits non-zero for that file.
if ! find src tests fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 -n 50 -P "$(nproc)" clang-format --dry-run -Werror --ferror-limit=3 2>"$errors"; then
  grep -oE '^[^ :]+\.(cpp|h):[0-9]+:[0-9]+: error:' "$errors" | cut -d: -f1 | sort -u | sed 's/$/: differs from .clang-format/'
  head -n 40 "$errors"
  exit 1
fi
echo "check-format: every C++ file is laid out as .clang-format says"
