#!/bin/sh
# Runs a Windows test program under Wine, in a Wine prefix made for this run
# alone and removed afterwards, in an empty temporary working folder.
# Usage: wine-test.sh PROGRAM.exe [ARGUMENT...]; exits with the program's status.
#
# No display is needed. HOME points into the scratch folder too, so Wine
# links no folders of the real home into the prefix and adds no menu
# entries. The clock runs in India's time zone (UTC+5:30, no daylight
# saving), which Wine takes from TZ, so that local time differs from UTC.
set -eu
program=$(realpath "$1")
shift

work=$(mktemp -d /tmp/vantrel-wine.XXXXXX)
pid=""
cleanup() {
    status=$?
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    # The wine server of this prefix only (WINEPREFIX is set).
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mkdir "$work/home" "$work/cwd"
export HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
# No .NET, no HTML engine (Wine would offer to download them) and no menu
# entries: the tests need none of them.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="

# Each step runs in the background and is waited for, so that a signal to
# this script ends it at once (by its pid, in cleanup).
started=$(date +%s)
wineboot -i >"$work/wineboot.log" 2>&1 &
pid=$!
if ! wait "$pid"; then
    pid=""
    cat "$work/wineboot.log" >&2
    echo "wine-test.sh: wineboot could not make the prefix" >&2
    exit 1
fi
ready=$(date +%s)

cd "$work/cwd"
TZ=Asia/Kolkata wine "$program" "$@" &
pid=$!
status=0
wait "$pid" || status=$?
pid=""
echo "wine-test.sh: prefix made in $((ready - started)) s, program ran $(($(date +%s) - ready)) s, exit status $status"
exit "$status"
