#!/bin/bash
# The instructions the Linux program executes from start to exit in each
# language given, counted by valgrind's callgrind: the program under a
# private Xvfb in an empty card folder, Enter pressed once its window is
# there (both files written, the program ends), the language asked for as
# LANG. Instruction counts hardly move from run to run, so one run each.
#
#   start-instructions.sh [--within PERCENT] PROGRAM LANGUAGE...
#
# Prints "LANGUAGE INSTRUCTIONS" a line. With --within, fails when a
# language after the first needs more than PERCENT % more than the first.
set -Eeuo pipefail
source "$(dirname "$0")/../tests/lib/lib.sh"
case_name=start-instructions
within=
if [ "${1:-}" = --within ]; then
    within=$2
    shift 2
fi
program=$(realpath "$1")
shift
need Xvfb xdotool valgrind

make_work start-instructions
start_x
mkdir -m 700 "$work/runtime"
unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE LANGUAGE LC_ALL LC_MESSAGES
first=
for language in "$@"; do
    mkdir "$work/$language"
    start_program "$work/$language" env DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus" \
        XDG_RUNTIME_DIR="$work/runtime" LANG="$language.UTF-8" \
        valgrind --tool=callgrind --callgrind-out-file="$work/$language.out" "$program"
    main_window
    key "$win" Return
    wait_until 120 app_ended || fail "$language: the program did not end"
    wait "$app_pid" || fail "$language: exit status $?: $(tail -5 "$work/stderr")"
    [ -f "$work/$language/usercfg.txt" ] || fail "$language: Enter wrote no usercfg.txt"
    count=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$work/$language.out")
    [ -n "$count" ] || fail "$language: no summary in callgrind's output"
    echo "$language $count"
    if [ -z "$first" ]; then
        first=$count
    elif [ -n "$within" ] && [ "$count" -gt $((first + first * within / 100)) ]; then
        fail "$language: $count instructions, more than $within % over $1's $first"
    fi
done
