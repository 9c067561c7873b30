# Sourced by the scripts that start programs and drive the app (private-orbel.bash,
# tour-desktop.bash): waiting for a condition by the clock, so that a loaded machine makes fewer
# tries in the time given, not a shorter wait.
#   wait_until <seconds> <command...>   runs the command every tenth of a second until it succeeds
#                       (returns 0), or until the seconds have passed or wait_abandoned succeeds
#                       (returns 1); a run of the command that took over 5 s (an app that did not
#                       answer it for that long) adds its time to the seconds: they are the time
#                       given to what is waited for, not to the answers about it
#   wait_abandoned      what ends a wait early; none here (tour-desktop.bash: the app has ended)
wait_abandoned() { return 1; }
wait_until() {
  local deadline=$((SECONDS + $1)) started
  shift
  while started=$SECONDS && ! "$@"; do
    ((SECONDS - started > 5)) && ((deadline += SECONDS - started))
    if ((SECONDS >= deadline)) || wait_abandoned; then return 1; fi
    sleep 0.1
  done
}
