#!/usr/bin/env bash
# Fails on a C++ file under src/, tests/ or fuzz/ that is not laid out as .clang-format says, and
# names each such file with the first lines clang-format would change (`clang-format -i <file>`
# mends it). The layout is clang-format 14's (what Debian 12 installs): other versions lay out some
# code otherwise, so the check runs clang-format-14, else clang-format when that is version 14, and
# fails naming the version it found otherwise. ORBEL_CLANG_FORMAT names another program to run.
#
#   tests/format/check-format.sh <source folder>
set -euo pipefail
cd "$1"
wanted=14
format=${ORBEL_CLANG_FORMAT:-$(command -v "clang-format-$wanted" || command -v clang-format || true)}
if [[ -z $format ]] || ! version=$("$format" --version 2>/dev/null); then
  echo "check-format: clang-format $wanted is missing (scripts/setup installs it)"
  exit 1
fi
found=$(sed -nE 's/.*clang-format version ([0-9]+).*/\1/p' <<<"$version" | head -n 1)
if [[ $found != "$wanted" ]]; then
  echo "check-format: $format is clang-format ${found:-of an unknown version} (\"$version\"), but the layout" \
    "is clang-format $wanted's, which other versions change: install clang-format $wanted (scripts/setup)"
  exit 1
fi
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
# --dry-run -Werror reports each change as an error and exits non-zero for that file.
if ! find src tests fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 -n 50 -P "$(nproc)" "$format" --dry-run -Werror --ferror-limit=3 2>"$errors"; then
  grep -oE '^[^ :]+\.(cpp|h):[0-9]+:[0-9]+: error:' "$errors" | cut -d: -f1 | sort -u | sed 's/$/: differs from .clang-format/'
  head -n 40 "$errors"
  exit 1
fi
echo "check-format: every C++ file is laid out as clang-format $wanted and .clang-format say"
