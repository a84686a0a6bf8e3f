#!/usr/bin/env bash
# One screenshot session inside a virtual display (run by screenshot.sh):
# starts the program on the sample, selects the first movie with the
# keyboard, lets it play, grabs the window, then closes it with Esc.
#   screenshot-session.sh PROGRAM SAMPLE OUTPUT_PNG
set -euo pipefail
program=$1 sample=$2 png=$3
"$program" "$sample" &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
sleep 1
xdotool windowfocus --sync "$window"
xdotool key Down Up  # the keyboard starts in the list: select its first movie
sleep 6  # the preview's first movie takes a few seconds on a busy machine
import -window "$window" "$png"
xdotool key Escape
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid"
