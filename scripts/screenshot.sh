#!/bin/bash
# Renders the README's pictures of the window: the program under a private
# Xvfb in an empty folder, captured once the clock display has ticked.
#   screenshot.sh PROGRAM OUTPUT.png [SCALE]
# SCALE (default 1) 2 gives the picture at 200 %, as on a high-density
# screen: Qt's scale factor for the Linux program; for the Windows program
# (PROGRAM.exe, under Wine in a prefix made for the picture) 192 dots per
# inch instead of 96, set in Wine's registry.
set -Eeuo pipefail
source "$(dirname "$0")/../tests/lib/lib.sh"
case_name=screenshot
program=$(realpath "$1")
output=$2
scale=${3:-1}
need Xvfb xdotool import

make_work screenshot
mkdir "$work/card"
# Room for the window at its place, 181,142 929x607, scaled.
start_x "$((1280 * scale))x$((1024 * scale))"
if [[ "$program" == *.exe ]]; then
    need wine wineboot wineserver
    wine_environment "$work/prefix"
    make_wine_prefix
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$((96 * scale))" /f >/dev/null 2>&1
    # The program starts with a fresh Wine server, which reads the setting,
    # on the card (a removable E:), so that it asks for no other folder.
    wine_card_reader
    wine_card "$work/card"
    start_program "$work/card" wine "$program"
else
    # No session bus, so that D-Bus starts none for the program (it would outlive it).
    start_program "$work/card" env DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus" \
        QT_SCALE_FACTOR="$scale" "$program"
fi
main_window
xdotool windowfocus --sync "$win"
sleep 1.5 # the first tick of the date-and-time display, which X tells no one
import -window "$win" "$output"
echo "wrote $output"
