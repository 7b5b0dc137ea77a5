# Sourced after run.sh: a private X server and window manager, and finding,
# focusing and typing into windows with xdotool, as a user would.

# start_x [WIDTHxHEIGHT]: a private Xvfb (1280x1024 unless given) for this
# script alone, ended with the other processes; exports DISPLAY. Xvfb writes
# its display number into a FIFO once it accepts clients, so the read waits
# on that, not on a poll. -noreset: otherwise the server resets whenever its
# last client leaves, and a program started next may find no display.
start_x() {
    local display=
    mkfifo "$scratch/display"
    Xvfb -displayfd 3 -noreset -ac -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$scratch/display" 2>/dev/null &
    pids+=($!)
    read -rt 60 display <"$scratch/display" || true
    [ -n "$display" ] || fail "Xvfb did not start"
    export DISPLAY=":$display"
}

# A window manager on that server (openbox), for what only exists with one,
# such as the window's outer frame. It marks the root window once it runs.
start_wm() {
    need openbox
    openbox >/dev/null 2>&1 &
    pids+=($!)
    wait_until 10 wm_running || fail "openbox did not start"
}
wm_running() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *'window id'* ]]; }

# find_window PATTERN: sets win to the visible window whose title matches
# the pattern, within 60 s. One search process waits for it; the program's
# end without such a window fails at once. A window that closes while the
# search looks at it (a box or a dialog going as the next one comes) ends
# the search with an X error (BadWindow): it searches again.
win=
find_window() {
    local search limit=$((SECONDS + 60))
    win=
    until [ -n "$win" ]; do
        [ "$SECONDS" -lt "$limit" ] || fail "no window named /$1/; the visible windows: $(visible_windows)"
        timeout "$((limit - SECONDS))" xdotool search --sync --onlyvisible --limit 1 --name "$1" \
            >"$scratch/window" 2>/dev/null &
        search=$!
        wait_until 70 search_or_app_ended "$search" || true
        if kill -0 "$search" 2>/dev/null; then
            kill "$search"
            wait "$search" 2>/dev/null || true
            fail "the program ended without a window named /$1/"
        fi
        wait "$search" 2>/dev/null || nap 0.1
        read -r win <"$scratch/window" || true
    done
}
# Each visible window's title, quoted, for a failure: a start that ended
# up elsewhere (another dialog, a crash report) says where. Bounded: an X
# server that answers no one says so.
visible_windows() {
    local id ids titles=
    ids=$(timeout 5 xdotool search --onlyvisible --name '' 2>/dev/null) || [ -n "$ids" ] ||
        { echo "none found, or the X server did not answer within 5 s"; return; }
    for id in $ids; do
        titles+="'$(timeout 5 xdotool getwindowname "$id" 2>/dev/null)' "
    done
    echo "$titles"
}
search_or_app_ended() { ! kill -0 "$1" 2>/dev/null || app_ended; }

no_window() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# window_closed PATTERN [SECONDS]: waits until no visible window's title
# matches, 5 s at most unless given.
window_closed() {
    wait_until "${2:-5}" no_window "$1" || fail "the window /$1/ stayed open"
}

# The program's window, whatever its caption, and its error box, titled
# with the program's name (on Windows, "Vantrel-setup").
main_title='Vantrel Setup Ver1\.0$'
box_title='^vantrel-setup$'
main_window() { find_window "$main_title"; }
error_box() { find_window "$box_title"; }

# enter_shows_error_box [MAIN]: starts the program (the script's start) and
# presses Enter in its window (titled MAIN, or main_title), which shows the
# error box; Return closes the box, and the program runs on with its
# window. Leaves that window's id in main and win.
main=
enter_shows_error_box() {
    local title=${1:-$main_title}
    start
    find_window "$title"
    main=$win
    key "$main" Return
    error_box
    # A script that reads the box's text defines error_box_shown.
    if declare -F error_box_shown >/dev/null; then error_box_shown; fi
    key "$win" Return
    window_closed "$box_title" 20
    app_ended && fail "the program ended"
    no_window "$title" && fail "the window closed"
    win=$main
}

caption_is() {
    local name
    name=$(xdotool getwindowname "$1")
    [ "$name" = "$2" ] || fail "caption '$name', not '$2'"
}

# keys KEY...: presses the keys in turn in the focused window; names are
# xdotool's, KEY*N is N presses.
keys() {
    local key n list=()
    for key in "$@"; do
        if [[ "$key" == *\** ]]; then
            for ((n = ${key##*\*}; n > 0; n--)); do list+=("${key%\**}"); done
        else
            list+=("$key")
        fi
    done
    xdotool key "${list[@]}"
}

# key WINDOW KEY...: gives the window the focus, then presses the keys.
key() {
    xdotool windowfocus --sync "$1"
    shift
    keys "$@"
}
