#!/usr/bin/env bash
# Renders the desktop program's window with the bundled sample loaded and its
# first movie selected, on a virtual display, once in the built-in texts and
# once in English: docs/screenshots/main-window-builtin.png and
# docs/screenshots/main-window-english.png.
#   bash scripts/screenshot.sh [OUTPUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/screenshots}")
"$root/scripts/deps.sh" xvfb xauth xdotool imagemagick
"$root/scripts/build.sh" release pellucid pellucid_sample >/dev/null
mkdir -p "$out"
work=$(mktemp -d /tmp/pellucid-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Games"
cp "$root/build/release/sample/demo.exe" "$work/Games/demo.exe"

shoot() {  # shoot NAME SETTINGS_LINE
  local name=$1 settings=$2
  mkdir -p "$work/$name/config/Ardentis" "$work/$name/tmp"
  printf '%s\n' "$settings" >"$work/$name/config/Ardentis/Velmora Marrowind.ini"
  XDG_CONFIG_HOME="$work/$name/config" TMPDIR="$work/$name/tmp" \
    xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" \
    bash "$root/scripts/screenshot-session.sh" "$root/build/release/app/pellucid" \
    "$work/Games/demo.exe" "$out/main-window-$name.png"
  # The program removes its temporary movies when it ends.
  if [ -n "$(ls -A "$work/$name/tmp" | grep -v '^runtime-' || true)" ]; then
    echo "screenshot: temporary files left behind: $(ls "$work/$name/tmp")" >&2
    exit 1
  fi
  echo "wrote $out/main-window-$name.png"
}

shoot builtin ""
shoot english "Lang.name=English (translated)"
