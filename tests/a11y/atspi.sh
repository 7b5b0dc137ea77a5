# Sourced by the screen reader tests after tests/lib/lib.sh, on the private
# session bus that each runs on: an accessibility bus and registry of their
# own (start_atspi), as a desktop session starts them.

# Asks the bus at address $1 whether name $2 is taken (without starting
# the service that would take it).
name_has_owner() {
    [[ $(dbus-send --bus="$1" --print-reply=literal --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner "string:$2" 2>/dev/null) == *true* ]]
}

# The bus launcher and the registry, ended with the other processes. The
# launcher puts its socket under XDG_RUNTIME_DIR, which the script sets.
start_atspi() {
    need dbus-send /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    pids+=($!)
    wait_until 10 name_has_owner "$DBUS_SESSION_BUS_ADDRESS" org.a11y.Bus ||
        fail "no accessibility bus launcher within 10 s"
    a11y_bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress)
    a11y_bus=${a11y_bus//[[:space:]]/}
    [ -n "$a11y_bus" ] || fail "no accessibility bus address"

    /usr/libexec/at-spi2-registryd &
    pids+=($!)
    wait_until 10 name_has_owner "$a11y_bus" org.a11y.atspi.Registry || fail "no accessibility registry within 10 s"
}
