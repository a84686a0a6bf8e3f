#!/usr/bin/env bash
# Builds and runs every test three times: a normal build, one under
# AddressSanitizer + UndefinedBehaviorSanitizer, and the Windows build
# (cross-built with mingw-w64, run under Wine); then compares the Windows
# command line with the Linux one, and builds the Windows installer and zip
# and installs and uninstalls them under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" windows
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The desktop program's widget tests need no display.
export QT_QPA_PLATFORM=offscreen
for flavour in release sanitize windows; do
  echo "== $flavour build ==" >&2
  "$root/scripts/build.sh" "$flavour"
  retry=()
  # Now and then a program started under Wine ends at once without a word,
  # before its first line (seen about once in a few hundred starts, while
  # the server starts): a test that fails so gets one more run. A real
  # fault fails both.
  [ "$flavour" = windows ] && retry=(--repeat until-pass:2)
  (cd "$root/build/$flavour" && ctest --output-on-failure -j "$(nproc)" --timeout 600 "${retry[@]}")
done
# The Windows command line against the Linux one, on the same inputs.
"$root/scripts/compare-windows-cli.sh"
# The Windows packages, installed and uninstalled in a Wine prefix of their own.
"$root/scripts/package.sh" windows --check
