#!/bin/bash
# What a screen reader hears from the real program: the program under its
# own Xvfb with Qt's AT-SPI bridge on, an accessibility bus and registry of
# its own on a private session bus, and screenreader.py reading the tree
# through Debian's pyatspi, as Orca does. Every wait is bounded and every
# process started here is ended by its id.
#
#   screenreader.sh PROGRAM
set -euo pipefail

program=$1
here=$(cd "$(dirname "$0")" && pwd)

# A private session bus, so that nothing of the desktop's (or of another
# test's) accessibility stack is found; dbus-run-session ends it.
if [ -z "${VANTREL_PRIVATE_BUS:-}" ]; then
    exec env VANTREL_PRIVATE_BUS=1 dbus-run-session -- "$0" "$@"
fi

source "$here/../lib/lib.sh"
case_name=screen-reader
need Xvfb dbus-send /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd

make_work a11y
# The bus launcher puts its socket under XDG_RUNTIME_DIR.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_x

# Asks the bus at address $1 whether name $2 is taken (without starting
# the service that would take it).
name_has_owner() {
    [[ $(dbus-send --bus="$1" --print-reply=literal --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner "string:$2" 2>/dev/null) == *true* ]]
}

/usr/libexec/at-spi-bus-launcher --launch-immediately &
pids+=($!)
wait_until 10 name_has_owner "$DBUS_SESSION_BUS_ADDRESS" org.a11y.Bus || fail "no accessibility bus launcher within 10 s"
a11y_bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress)
a11y_bus=${a11y_bus//[[:space:]]/}
[ -n "$a11y_bus" ] || fail "no accessibility bus address"

/usr/libexec/at-spi2-registryd &
pids+=($!)
wait_until 10 name_has_owner "$a11y_bus" org.a11y.atspi.Registry || fail "no accessibility registry within 10 s"

mkdir "$work/card"
start_program "$work/card" env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program"

# Debian's Python with its pyatspi, not whichever python3 is first on PATH.
/usr/bin/python3 -I "$here/screenreader.py" "$(basename "$program")" || fail "see above"
echo "PASS [screen-reader]"
