#!/usr/bin/env bash
# Checks the Debian package of a build: builds it (scripts/package, reusing the build), shows its
# control data and file list, runs lintian (no error or warning allowed) and
# desktop-file-validate, checks that its dependencies hold every Debian package the app loads (the QML modules the screens
# import, and every file the started app maps), and starts the unpacked executable (no system
# install) in a virtual X server with a tray (trayer) against the simulated Orbel until its tray
# icon is embedded and the Orbel is found; a picture of the tray is left beside the package.
#
#   tests/package/check-package.sh <build folder> [package file]
#
# Exits 77 (skipped) where lintian, Xvfb or trayer is missing.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "$1")
for tool in lintian Xvfb trayer xdotool desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "check-package: $tool is missing: skipped"; exit 77; }
done
deb=${2:-$("$source_dir/scripts/package" "$build" | tail -n 1)}
deb=$(realpath "$deb")
work=$(mktemp -d)
pids=()
cleanup() {
  declare -F private_orbel_stop >/dev/null && private_orbel_stop
  exec 3>&- || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

echo "== dpkg-deb --info $(basename "$deb")"
dpkg-deb --info "$deb"
echo "== dpkg-deb --contents"
dpkg-deb --contents "$deb"

# The app uses Qt Quick's private classes as the Qt release it was built with lays them: the package
# holds to that release, the one installed here, from below and from above.
echo "== the Qt release the package holds to"
depends=$(dpkg-deb -f "$deb" Depends)
qt=$(dpkg-query -W -f='${Version}' libqt6quick6)
release=${qt%%[+-]*}
IFS=. read -r major minor patch <<<"$release"
for bound in ">= $release" "<< $major.$minor.$((patch + 1))~"; do
  grep -qF "libqt6quick6 ($bound)" <<<"$depends" || fail "Depends has no \"libqt6quick6 ($bound)\": $depends"
  dpkg --compare-versions "$qt" "${bound%% *}" "${bound#* }" || fail "the installed Qt Quick $qt is not $bound"
  echo "libqt6quick6 ($bound): the installed $qt holds"
done

echo "== lintian"
lintian --fail-on error,warning --display-info "$deb" || fail "lintian reports errors or warnings"
echo "(lintian done)"

root=$work/root
dpkg-deb -x "$deb" "$root"
app=$root/usr/bin/YorvClient
[[ -x $app ]] || fail "the package has no usr/bin/YorvClient"
desktop-file-validate "$root/usr/share/applications/org.yorv.Client.desktop" || fail "invalid desktop entry"
[[ -f $root/usr/share/icons/hicolor/scalable/apps/org.yorv.Client.svg ]] || fail "no scalable icon"
! ldd "$app" | grep -F "not found" || fail "the executable needs libraries that are missing"

# Every installed package that the package's dependencies pull in (a virtual package through the
# installed packages that provide it), and the essential ones.
dpkg-query -W -f='${Package} ${Provides}\n' | sed 's/([^)]*)//g; s/,/ /g' >"$work/provides"
dpkg-query -W -f='${Essential} ${Package}\n' | sed -n 's/^yes //p' >"$work/closure"
wanted=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | grep -v '^$')
while [[ -n $wanted ]]; do
  # shellcheck disable=SC2086
  apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances $wanted 2>/dev/null | grep -v '^ ' | sed 's/:.*//' | sort -u >"$work/found"
  sort -u "$work/closure" "$work/found" -o "$work/closure"
  wanted=$(sed -n 's/^<\(.*\)>$/\1/p' "$work/found" | while read -r virtual; do
    awk -v v="$virtual" '{ for (i = 2; i <= NF; ++i) if ($i == v) print $1 }' "$work/provides"
  done | sort -u | comm -23 - "$work/closure")
done
# Loaded only where installed (Qt's X11 platform opens it for cursor themes when it is there).
echo libxcursor1 >>"$work/closure"

# The QML modules the screens import, as found on this computer.
"$(qtpaths6 --query QT_INSTALL_LIBEXECS)/qmlimportscanner" -rootPath "$source_dir/src/ui" \
  -importPath "$(qtpaths6 --query QT_INSTALL_QML)" 2>/dev/null |
  /usr/bin/python3 -c 'import json, sys; [print(m["path"] + "/qmldir") for m in json.load(sys.stdin) if m.get("path")]' \
  >"$work/needed"

# The simulated Orbel on loopback and a NetworkManager mock on a private system bus whose active
# connection leads to it, in a private home (as the demo and the tour run it).
# shellcheck source=../../scripts/lib/private-orbel.bash
source "$source_dir/scripts/lib/private-orbel.bash"
pushd "$source_dir" >/dev/null
private_orbel_start "$work" 127.0.0.2 check-package || fail "the simulated Orbel did not start"
popd >/dev/null
echo "captivePortalProbeURL=http://127.0.0.1:9/" >>"$XDG_CONFIG_HOME/Yorv/YorvClient.conf"

# A virtual X server (on a free display) with a tray along its top edge.
exec 6>"$work/display"
Xvfb -displayfd 6 -screen 0 800x600x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
exec 6>&-
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start"
export DISPLAY=:$(head -n 1 "$work/display")
trayer --edge top --align right --widthtype request --height 32 --SetDockType true >/dev/null 2>&1 &
pids+=($!)
# Waits for the tray by the clock, not by a count of tries: on a loaded machine each try is slow.
deadline=$((SECONDS + 120))
until xdotool search --class trayer >/dev/null 2>&1; do
  ((SECONDS < deadline)) || fail "the tray (trayer) did not start"
  sleep 0.1
done

echo "== the unpacked app, started from $app"
export APP=$app WORK=$work PICTURE=$(dirname "$deb")/unpacked-app-tray.png
dbus-run-session --config-file="$source_dir/tests/system/private-session-bus.conf" -- bash -c '
  set -u
  printf "%s" "keyring-of-the-check" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  "$APP" >"$WORK/app.log" 2>&1 &
  app=$!
  echo $app >"$WORK/app-pid"
  root=$(xwininfo -root | sed -n "s/.*Window id: \(0x[0-9a-f]*\).*/\1/p")
  embedded=""
  deadline=$((SECONDS + 120))
  while ((SECONDS < deadline)); do
    kill -0 $app 2>/dev/null || break
    for icon in $(xdotool search --classname YorvClient 2>/dev/null); do
      parent=$(xwininfo -tree -id "$icon" 2>/dev/null | sed -n "s/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p")
      [[ -n $parent && $parent != "$root" ]] && embedded=$icon
    done
    [[ -n $embedded ]] && grep -q "Device state: connectedNotAuthenticated" "$WORK/app.log" && break
    sleep 0.1
  done
  status=0
  if [[ -z $embedded ]]; then
    echo "check-package: no tray icon was embedded" >&2; status=1
  else
    printf "tray icon window 0x%x embedded by the tray\n" "$embedded"
    sleep 1 # the picture shows the icon of the state reached
    command -v import >/dev/null && import -window root -crop 800x40+0+0 "$PICTURE" 2>/dev/null &&
      echo "picture of the tray: $PICTURE"
  fi
  grep -q "Device state: connectedNotAuthenticated" "$WORK/app.log" ||
    { echo "check-package: the app did not find the simulated Orbel" >&2; status=1; }
  # What the running app maps: its libraries, plugins and QML modules.
  [[ $status == 0 ]] && sort -u -k6 /proc/$app/maps | awk "\$6 ~ /^\\// {print \$6}" >"$WORK/mapped"
  grep -E "Device state|ERROR|Warning|warning:" "$WORK/app.log" | head -n 20
  kill $app 2>/dev/null; wait $app 2>/dev/null
  exit $status
' || { cat "$work/app.log" >&2; fail "the unpacked app did not reach its tray icon"; }

grep -v "^$root/" "$work/mapped" >>"$work/needed"
# The Debian packages owning what the app needs, each of which the dependencies must pull in.
# With a merged /usr the database may hold a file under /lib: paths are compared without /usr.
sed 's#^/usr/#/#' "$work/needed" | sort -u >"$work/needed-paths"
sed 's#^/##' "$work/needed-paths" | xargs dpkg -S 2>/dev/null |
  sed 's#: /usr/#: /#' | awk -F': ' 'NR == FNR { needed[$0] = 1; next } ($2 in needed)' "$work/needed-paths" - \
  >"$work/owners" || true
missing=$(while IFS= read -r line; do
  found=""
  for package in ${line%%: /*}; do grep -qx "${package%%:*}" "$work/closure" && found=1; done
  [[ -n $found ]] || echo "  $line"
done < <(sed 's/, / /g' "$work/owners"))
if [[ -n $missing ]]; then
  echo "$missing" >&2
  fail "the app loads files of Debian packages that the package's dependencies do not pull in"
fi
echo "check-package: $(wc -l <"$work/needed") files the app needs belong to the dependencies"
echo "check-package: $(basename "$deb") passes"
