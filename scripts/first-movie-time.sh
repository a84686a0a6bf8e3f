#!/usr/bin/env bash
# Measures, from outside the program, how long the desktop program takes from
# its launch to the first frame of the bundled sample's first movie on screen:
# it starts a virtual display of its own, launches build/release/app/pellucid
# on the sample, grabs the whole screen about every 0.1 s and prints the time
# of the first grab that shows the movie's red rectangle. Each run starts
# with fresh settings and a fresh temporary folder.
# Usage: scripts/first-movie-time.sh [runs]   (needs xvfb, x11-apps, python3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program="$root/build/release/app/pellucid"
sample="$root/build/release/sample/demo.exe"
runs=${1:-5}
for tool in Xvfb xwd python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xvfb x11-apps python3)" >&2; exit 2; }
done
[ -x "$program" ] && [ -f "$sample" ] || { echo "build first: scripts/build.sh release" >&2; exit 2; }
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
for run in $(seq "$runs"); do
  rm -rf "$work/home" "$work/tmp"; mkdir -p "$work/home" "$work/tmp"
  DISPLAY=$display HOME=$work/home TMPDIR=$work/tmp python3 - "$program" "$sample" <<'PY'
import os, subprocess, sys, time
program, sample = sys.argv[1], sys.argv[2]
start = time.monotonic()
child = subprocess.Popen([program, sample], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
red = bytes([0x30, 0x30, 0xD0])  # the sample movie's red, as the screen stores it
shown = None
while time.monotonic() - start < 60:
    grab = subprocess.run(["xwd", "-root", "-silent"], capture_output=True).stdout
    if grab.count(red) > 5000:
        shown = time.monotonic() - start
        break
    time.sleep(0.05)
child.terminate()
child.wait()
print("first frame after %.2f s" % shown if shown is not None else "no frame within 60 s")
PY
done
