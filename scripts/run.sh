#!/usr/bin/env bash
# Builds (when needed) and starts the desktop program on FILE, or on the
# bundled sample projector when no file is given.
#   bash scripts/run.sh [FILE]
# "list" or "extract" as the first argument runs the command-line companion
# instead: bash scripts/run.sh list FILE...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
if [ "${1:-}" = list ] || [ "${1:-}" = extract ]; then
  "$root/scripts/deps.sh"
  "$root/scripts/build.sh" release pellucid-cli pellucid_sample >/dev/null
  exec "$build/cli/pellucid-cli" "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "pellucid: no display to open the window on; without one use the command-line companion: bash scripts/run.sh list ${1:-FILE}" >&2
  exit 1
fi
"$root/scripts/deps.sh"
"$root/scripts/build.sh" release pellucid pellucid_sample >/dev/null
exec "$build/app/pellucid" "${1:-$build/sample/demo.exe}"
