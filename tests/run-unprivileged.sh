#!/bin/sh
# Runs a test program as a user whom file permissions bind. As root (as in
# CI) it runs a copy of the program as nobody, from the copy's folder, since
# the build folder (a checkout in /root, say) may not be reachable for that
# user, nor may the folder it was started in; otherwise it runs the program
# as it is.
set -eu
program=$1
shift
if [ "$(id -u)" -ne 0 ]; then
    exec "$program" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$program" "$work/"
mkdir "$work/tmp"
chown 65534:65534 "$work/tmp"
cd "$work"
status=0
env HOME="$work/tmp" TMPDIR="$work/tmp" \
    setpriv --reuid=65534 --regid=65534 --clear-groups \
    "$work/$(basename "$program")" "$@" || status=$?
exit "$status"
