#!/bin/bash
# Renders the README's picture of the window: the program under Xvfb in an
# empty folder, captured once the clock display has ticked.
#   screenshot.sh PROGRAM OUTPUT.png [SCALE]
# SCALE (default 1) is Qt's scale factor: 2 gives the picture at 200 %, as
# on a high-density screen.
set -euo pipefail
program=$1
output=$2
scale=${3:-1}

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# Room for the window at its designed place, 181,142 929x607, scaled.
Xvfb -displayfd 3 -screen 0 "$((1280 * scale))x$((1024 * scale))x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
DISPLAY=":$(cat "$work/display")"
export DISPLAY

# No session bus, so that D-Bus starts none for the program (it would outlive it).
(cd "$work" && DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus" QT_SCALE_FACTOR=$scale \
    exec "$program" 2>/dev/null) &
pids+=($!)
window=$(timeout 15 xdotool search --sync --onlyvisible --name 'Vantrel Setup Ver1\.0$' | head -n 1)
xdotool windowfocus --sync "$window"
sleep 1.5 # the first tick of the date-and-time display
import -window "$window" "$output"
echo "wrote $output"
