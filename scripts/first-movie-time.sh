#!/usr/bin/env bash
# Measures, from outside the program, how long the desktop program takes from
# its launch to the first frame of the bundled sample's first movie on screen:
# it starts a virtual display of its own, launches build/release/app/pellucid
# on the sample and reads a few rows of the screen's pixels every 20 ms (a
# cheap look, so the measuring does not take the program's cores) until the
# movie's red shows. Each run starts with fresh settings and a fresh
# temporary folder.
# Usage: scripts/first-movie-time.sh [runs]   (needs xvfb and python3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program="$root/build/release/app/pellucid"
sample="$root/build/release/sample/demo.exe"
runs=${1:-5}
for tool in Xvfb python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xvfb python3)" >&2; exit 2; }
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
import ctypes, ctypes.util, subprocess, sys, time
program, sample = sys.argv[1], sys.argv[2]
x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
# The images are not freed (XDestroyImage is a macro): a few MB a run.
display = x11.XOpenDisplay(None)
root = x11.XDefaultRootWindow(display)
WIDTH, ROWS = 1280, (150, 250, 350, 450)

def red_shows():
    for y in ROWS:
        image = x11.XGetImage(display, root, 0, y, WIDTH, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            continue
        hits = sum(1 for x in range(0, WIDTH, 4) if x11.XGetPixel(image, x, 0) & 0xFFFFFF == 0xD03030)
        if hits > 20:
            return True
    return False

start = time.monotonic()
child = subprocess.Popen([program, sample], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
shown = None
while time.monotonic() - start < 60:
    if red_shows():
        shown = time.monotonic() - start
        break
    time.sleep(0.02)
child.terminate()
child.wait()
print("first frame after %.2f s" % shown if shown is not None else "no frame within 60 s")
PY
done
