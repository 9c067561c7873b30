#!/bin/sh
# Runs a test in a private user and network namespace when the machine allows one; otherwise runs
# it with ORBEL_TEST_NO_NETNS set, so that it skips what needs the namespace.
if unshare -rn true 2>/dev/null; then
  exec unshare -rn "$@"
fi
ORBEL_TEST_NO_NETNS=1 exec "$@"
