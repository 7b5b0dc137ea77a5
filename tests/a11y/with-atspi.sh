#!/bin/bash
# Runs a Qt test program with Qt's bridge to AT-SPI on, as it is when a
# screen reader runs: under its own Xvfb (xcb, not offscreen, which has no
# bridge), with an accessibility bus and registry of its own on a private
# session bus. Every wait is bounded and every process started here is
# ended by its id.
#
#   with-atspi.sh PROGRAM [ARGUMENT...]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${VANTREL_PRIVATE_BUS:-}" ]; then
    exec env VANTREL_PRIVATE_BUS=1 dbus-run-session -- "$0" "$@"
fi

source "$here/../lib/lib.sh"
source "$here/atspi.sh"
case_name=${1##*/}
need Xvfb

make_work atspi
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_x
start_atspi

QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" &
pids+=($!)
wait "$!" || fail "see above"
echo "PASS [$case_name]"
