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

for tool in Xvfb dbus-send /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd; do
    command -v "$tool" >/dev/null || { echo "missing $tool (make deps installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL [screen-reader]: $*" >&2
    if [ -s "$work/stderr" ]; then
        echo "--- the program's stderr:" >&2
        cat "$work/stderr" >&2
    fi
    exit 1
}

# Runs a command until it succeeds, for at most 10 s.
wait_for() {
    local what=$1
    shift
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.1
    done
    fail "$what: no answer within 10 s"
}

# The bus launcher puts its socket under XDG_RUNTIME_DIR.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
wait_for "Xvfb" test -s "$work/display"
DISPLAY=":$(cat "$work/display")"
export DISPLAY

# Asks the bus at address $1 whether name $2 is taken (without starting
# the service that would take it).
name_has_owner() {
    [[ $(dbus-send --bus="$1" --print-reply=literal --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner "string:$2" 2>/dev/null) == *true* ]]
}

/usr/libexec/at-spi-bus-launcher --launch-immediately &
pids+=($!)
wait_for "the accessibility bus launcher" name_has_owner "$DBUS_SESSION_BUS_ADDRESS" org.a11y.Bus
a11y_bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress)
a11y_bus=${a11y_bus//[[:space:]]/}
[ -n "$a11y_bus" ] || fail "no accessibility bus address"

/usr/libexec/at-spi2-registryd &
pids+=($!)
wait_for "the accessibility registry" name_has_owner "$a11y_bus" org.a11y.atspi.Registry

mkdir "$work/card"
(cd "$work/card" && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$program" 2>"$work/stderr") &
pids+=($!)

# Debian's Python with its pyatspi, not whichever python3 is first on PATH.
/usr/bin/python3 -I "$here/screenreader.py" "$(basename "$program")" || fail "see above"
echo "PASS [screen-reader]"
