#!/usr/bin/env bash
# Builds and runs every test twice: a normal build, then one under
# AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The desktop program's widget tests need no display.
export QT_QPA_PLATFORM=offscreen
for flavour in release sanitize; do
  echo "== $flavour build ==" >&2
  "$root/scripts/build.sh" "$flavour"
  (cd "$root/build/$flavour" && ctest --output-on-failure -j "$(nproc)" --timeout 600)
done
