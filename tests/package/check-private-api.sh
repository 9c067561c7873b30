#!/usr/bin/env bash
# Fails when a source of the app other than the one cmake/Package.cmake names uses Qt's private
# classes (includes one of Qt's private headers): the package holds to the Qt release it was built
# with for that file's sake, and README.md says that one file uses them.
#
#   tests/package/check-private-api.sh <source folder>
set -euo pipefail
cd "$1"
named=$(grep -oE "Qt Quick's private classes \([^)]+\)" cmake/Package.cmake | sed -E 's/.*\((.*)\)/\1/')
users=$(grep -rlE '^#include <[^>]*(/private/|_p\.h>)' src | sort)
if [[ -n $named && $users == "$named" ]]; then
  echo "check-private-api: Qt's private API is used by $named alone, as cmake/Package.cmake says"
  exit 0
fi
echo "check-private-api: cmake/Package.cmake names ${named:-no file} as the one that uses Qt's private API; it is used by:"
echo "${users:-(none)}"
exit 1
