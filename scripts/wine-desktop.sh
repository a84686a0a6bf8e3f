#!/usr/bin/env bash
# Runs a cross-built Windows program with windows under Wine, on the
# display of the caller (DISPLAY, which must be set).
# Usage: scripts/wine-desktop.sh PROGRAM.exe [ARGUMENT...]
#   e.g. scripts/wine-desktop.sh build/windows/app/pellucid.exe projector.exe
#
# - The Wine prefix is by default build/windows/wine-desktop-prefix, not
#   the tests' (scripts/wine-run.sh): Wine draws every window of a prefix
#   on the desktop its first program opened, and the tests' prefix keeps a
#   server and services running that started with no display, so windows
#   there would be drawn nowhere.
# - The window's view tests have a script of their own,
#   scripts/wine-gui-run.sh, with a virtual display of its own.
# - A new prefix is made on first use, with the CJK font links
#   (scripts/wine-cjk-font.sh) so Chinese texts show.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

export WINEPREFIX=${WINEPREFIX:-$root/build/windows/wine-desktop-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)

fail() { echo "wine-desktop.sh: $*" >&2; exit 125; }
[ -x "$wine" ] || fail "no Wine (install wine64: scripts/deps.sh windows)"
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY (under Xvfb: Xvfb :99 & DISPLAY=:99 $0 ...)"
[ $# -gt 0 ] || fail "usage: wine-desktop.sh PROGRAM.exe [ARGUMENT...]"

if [ ! -e "$WINEPREFIX/.pellucid-ready" ]; then
  "$root/scripts/wine-cjk-font.sh" >/dev/null || fail "could not prepare $WINEPREFIX"
  touch "$WINEPREFIX/.pellucid-ready"
fi
exec "$wine" "$@"
