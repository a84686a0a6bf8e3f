#!/usr/bin/env bash
# Runs a cross-built Windows program that makes windows (the desktop
# program's view tests) under Wine, on a virtual display of its own.
# Usage: scripts/wine-gui-run.sh PROGRAM.exe [ARGUMENT...]
#
# - Xvfb gives the display; it is started here and stopped afterwards.
# - The Wine prefix is apart from the console tests' one
#   (PELLUCID_WINE_GUI_PREFIX, by default build/windows/wine-gui-prefix):
#   Wine's desktop process keeps the display it was started with, and the
#   console tests' server runs without one. A lock makes runs take turns,
#   and each run ends the prefix's server, so the next starts on its own
#   display.
# - The prefix is made by scripts/wine-cjk-font.sh, with its CJK font links,
#   so screenshots show the built-in texts.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

export WINEPREFIX=${PELLUCID_WINE_GUI_PREFIX:-$root/build/windows/wine-gui-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)

fail() { echo "wine-gui-run.sh: $*" >&2; exit 125; }
[ -x "$wine" ] || fail "no Wine (install wine64: scripts/deps.sh windows)"
command -v Xvfb >/dev/null || fail "no Xvfb (install xvfb: scripts/deps.sh)"
[ $# -gt 0 ] || fail "usage: wine-gui-run.sh PROGRAM.exe [ARGUMENT...]"

mkdir -p "$(dirname "$WINEPREFIX")" || fail "cannot make the folder of $WINEPREFIX"
exec 9>"$WINEPREFIX.lock" || fail "cannot open $WINEPREFIX.lock"
flock 9

display_file=$(mktemp)
Xvfb -displayfd 8 -screen 0 1280x900x24 -nolisten tcp 8>"$display_file" 9>&- >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  "$wineserver" -k >/dev/null 2>&1
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -f "$display_file"
}
trap cleanup EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start"
  sleep 0.1
done
[ -s "$display_file" ] || fail "Xvfb gave no display"
export DISPLAY=":$(head -n1 "$display_file")"

if [ ! -e "$WINEPREFIX/.pellucid-ready" ]; then
  # wine-cjk-font.sh makes the prefix, then links the font; the prefix is
  # complete on disk once its server has ended.
  "$root/scripts/wine-cjk-font.sh" >/dev/null 9>&- || fail "could not make the prefix $WINEPREFIX"
  "$wineserver" -w 9>&-
  touch "$WINEPREFIX/.pellucid-ready"
fi

{ "$wine" "$@" 9>&- | tr -d '\r'; status=${PIPESTATUS[0]}; } 2> >(tr -d '\r' >&2)
wait "$!" 2>/dev/null
exit "$status"
