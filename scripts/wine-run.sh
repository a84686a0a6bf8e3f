#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine, as CTest and test discovery
# do through CMAKE_CROSSCOMPILING_EMULATOR (cmake/mingw-w64-x86_64.cmake).
# Usage: scripts/wine-run.sh PROGRAM.exe [ARGUMENT...]
#
# - The Wine prefix is the project's own: WINEPREFIX, by default
#   build/windows/wine-prefix. It is made on first use; a lock beside it
#   keeps two tests started together from making it at once.
# - One persistent wineserver runs for the prefix, started with no pipes of
#   ours, and the prefix's services (started by wineboot) likewise. A service
#   started by the program itself would inherit the caller's stdout and keep
#   it open until the server exits, so a piped run (CTest, test discovery)
#   would wait for that. With the server and services already up, a start
#   costs a fraction of a second. The server leaves PELLUCID_WINESERVER_LINGER
#   seconds (default 60) after the last program has ended.
# - No display: console programs need none, and Wine is kept from trying one.
# - Text written by the program comes out with the CRs of its line ends
#   removed (PELLUCID_WINE_RAW=1 passes its output through untouched); the
#   program's exit status is this script's.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

export WINEPREFIX=${WINEPREFIX:-$root/build/windows/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
unset DISPLAY WAYLAND_DISPLAY
# Debian's wine64 package puts its loader in /usr/lib/wine; the wine
# package adds the commands on the PATH.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
linger=${PELLUCID_WINESERVER_LINGER:-60}

fail() { echo "wine-run.sh: $*" >&2; exit 125; }
[ -x "$wine" ] || fail "no Wine (install wine64: scripts/deps.sh windows)"
[ $# -gt 0 ] || fail "usage: wine-run.sh PROGRAM.exe [ARGUMENT...]"

mkdir -p "$(dirname "$WINEPREFIX")" || fail "cannot make the folder of $WINEPREFIX"
exec 9>"$WINEPREFIX.lock" || fail "cannot open $WINEPREFIX.lock"
flock 9
# What is started while the lock is held must not keep it (descriptor 9).
if [ ! -e "$WINEPREFIX/.pellucid-ready" ]; then
  # Without Wine's Mono and Gecko packages wineboot would offer to fetch
  # them; the tests need neither.
  WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot -i </dev/null >/dev/null 2>&1 9>&- \
    || fail "wineboot could not make the prefix $WINEPREFIX"
  # The prefix is complete on disk once its first server has saved it.
  "$wineserver" -w 9>&-
  touch "$WINEPREFIX/.pellucid-ready"
fi
# Exit status 0: a new server was started (2: one is running already).
if "$wineserver" -p"$linger" </dev/null >/dev/null 2>&1 9>&-; then
  "$wine" wineboot </dev/null >/dev/null 2>&1 9>&-
fi
exec 9>&-

if [ "${PELLUCID_WINE_RAW:-}" = 1 ]; then
  exec "$wine" "$@"
fi
{ "$wine" "$@" | tr -d '\r'; status=${PIPESTATUS[0]}; } 2> >(tr -d '\r' >&2)
wait "$!"  # for the last of the standard error
exit "$status"
