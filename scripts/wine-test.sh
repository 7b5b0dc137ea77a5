#!/bin/bash
# Runs a Windows test program under Wine, in a Wine prefix made for this run
# alone and removed afterwards, in an empty temporary working folder.
# Usage: wine-test.sh PROGRAM.exe [ARGUMENT...]; exits with the program's status.
#
# No display is needed. The clock runs in India's time zone (UTC+5:30, no
# daylight saving), which Wine takes from TZ, so that local time differs
# from UTC.
set -Eeuo pipefail
source "$(dirname "$0")/../tests/lib/lib.sh"
case_name=wine-test
program=$(realpath "$1")
shift

make_work wine
mkdir "$work/cwd"
wine_environment "$work/prefix"
unset DISPLAY
started=$SECONDS
make_wine_prefix
ready=$SECONDS

# In the background and waited for, so that a signal to this script ends
# the program at once (by its id, as the script ends).
cd "$work/cwd"
TZ=Asia/Kolkata wine "$program" "$@" &
pids+=($!)
status=0
wait "${pids[-1]}" || status=$?
echo "wine-test.sh: prefix made in $((ready - started)) s, program ran $((SECONDS - ready)) s, exit status $status"
exit "$status"
