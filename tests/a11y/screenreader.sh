#!/bin/bash
# What a screen reader hears from the real program: the program under its
# own Xvfb with Qt's AT-SPI bridge on, an accessibility bus and registry of
# its own on a private session bus, and screenreader.py reading the tree
# through Debian's pyatspi, as Orca does. Every wait is bounded and every
# process started here is ended by its id.
#
#   screenreader.sh PROGRAM [LL]   LL: the program in that language of po/
#                                  (LANG=LL.UTF-8), its names as LL.po says
set -euo pipefail

program=$1
language=${2:-}
here=$(cd "$(dirname "$0")" && pwd)

# A private session bus, so that nothing of the desktop's (or of another
# test's) accessibility stack is found; dbus-run-session ends it.
if [ -z "${VANTREL_PRIVATE_BUS:-}" ]; then
    exec env VANTREL_PRIVATE_BUS=1 dbus-run-session -- "$0" "$@"
fi

source "$here/../lib/lib.sh"
source "$here/atspi.sh"
case_name=screen-reader${language:+.$language}
need Xvfb

make_work a11y
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_x
start_atspi

mkdir "$work/card"
catalogue=()
if [ -n "$language" ]; then
    unset LANGUAGE LC_ALL LC_MESSAGES
    export LANG=$language.UTF-8
    catalogue=("$here/../../po/$language.po")
fi
start_program "$work/card" env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program"

# Debian's Python with its pyatspi, not whichever python3 is first on PATH.
/usr/bin/python3 -I "$here/screenreader.py" "$(basename "$program")" "${catalogue[@]}" || fail "see above"
echo "PASS [$case_name]"
