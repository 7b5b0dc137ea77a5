#!/bin/bash
# Renders the README's picture of the window: the program under Xvfb in an
# empty folder, captured once the clock display has ticked.
#   screenshot.sh PROGRAM OUTPUT.png
set -euo pipefail
program=$1
output=$2

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"

(cd "$work" && exec "$program" 2>/dev/null) &
pids+=($!)
window=$(timeout 15 xdotool search --sync --onlyvisible --name 'Vantrel Setup Ver1\.0$' | head -n 1)
xdotool windowfocus --sync "$window"
sleep 1.5 # the first tick of the date-and-time display
import -window "$window" "$output"
echo "wrote $output"
