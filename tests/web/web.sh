#!/bin/sh
# The web page's cases (web.py) under the name the test helper runs with
# bash, in Debian's Python, which has Debian's python3-websocket.
exec /usr/bin/python3 -I -B "$(dirname "$0")/web.py" "$@"
