#!/usr/bin/env bash
# Builds (when needed) and runs the command-line companion. With no argument
# it lists the movies of the bundled sample projector.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" release pellucid-cli pellucid_sample >/dev/null
cli="$root/build/release/cli/pellucid-cli"
if [ $# -eq 0 ]; then
  exec "$cli" list "$root/build/release/sample/demo.exe"
fi
exec "$cli" "$@"
