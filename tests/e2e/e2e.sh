#!/bin/bash
# End-to-end cases: the real program under its own Xvfb, in a fresh card
# folder, driven with xdotool as a user would. Every wait is bounded and on a
# condition, and every process started here is ended by its id.
#
#   e2e.sh --list                  prints the name of every case, one a line
#   e2e.sh CASE PROGRAM LAYOUT     runs one case; LAYOUT is the e2e-layout
#                                  helper, which tells where controls are
#
# A case is a function named case_NAME (with "_" for "-"), or a row of the
# keyboard table (named keys.NAME); --list finds both, and CMake reads the
# list, so a case written here is a test.
set -Eeuo pipefail

# ---- Helpers ----------------------------------------------------------------

# In a $(...) the shell around it fails next: the stderr is shown once, there.
fail() {
    echo "FAIL [$case_name]: $*" >&2
    if [ "$BASH_SUBSHELL" -eq 0 ] && [ -s "$work/stderr" ]; then
        echo "--- the program's stderr:" >&2
        cat "$work/stderr" >&2
    fi
    exit 1
}

# Runs a command until it succeeds, for at most $1 tenths of a second.
wait_until() {
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

alive() { kill -0 "$app_pid" 2>/dev/null; }
not_alive() { ! alive; }

start() {
    # No session bus: D-Bus would start one for the program (dbus-launch
    # --autolaunch), which outlives the case.
    (cd "$card" && DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus" XDG_RUNTIME_DIR="$work/runtime" \
        exec "${run_as[@]}" "$program" 2>>"$work/stderr") &
    app_pid=$!
    pids+=("$app_pid")
}

# Prints the id of the visible window whose title matches the pattern.
window() {
    local id
    id=$(timeout 15 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] || fail "no window named /$1/"
    echo "$id"
}
main_window() { window 'Vantrel Setup Ver1\.0$'; }
error_box() { window '^vantrel-setup$'; }
no_window() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

key() { xdotool windowfocus --sync "$1"; xdotool key "$2"; }
click() {
    [ -n "${at[$2]:-}" ] || fail "no control named $2"
    # shellcheck disable=SC2086 # "X Y"
    xdotool mousemove --window "$1" --sync ${at[$2]} click 1
}

# Waits for the program to end and checks its exit status.
ended() {
    wait_until 100 not_alive || fail "the program did not end"
    local status=0
    wait "$app_pid" || status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
}

# After an error box: the box is gone, the program runs on with its window.
still_open() {
    wait_until 50 no_window '^vantrel-setup$' || fail "the error box stayed"
    alive || fail "the program ended"
    no_window 'Vantrel Setup Ver1\.0$' && fail "the window closed"
    return 0
}

# Data goes through %b, never into the format: "\r\n" is wanted, "%" is not.
put() { printf '%b' "$2" >"$card/$1"; as_user "$card/$1"; }
# Bytes as sed's l shows them: \r for CR, $ for each line's end.
shown() { sed -n 'l 0' | tr -d '\n'; }
bytes_are() {
    local expected
    expected=$(printf '%b' "$2" | od -An -c)
    [ -f "$card/$1" ] || fail "$1 was not written"
    [ "$(od -An -c <"$card/$1")" = "$expected" ] ||
        fail "$1 holds $(shown <"$card/$1"), not $(printf '%b' "$2" | shown)"
}
no_files() {
    [ -z "$(ls -A "$card")" ] || fail "files were written: $(ls -A "$card")"
}
caption_is() {
    local name
    name=$(xdotool getwindowname "$1")
    [ "$name" = "$2" ] || fail "caption '$name', not '$2'"
}

defaults='VideoSize=0\r\nColor=0\r\nTimeStamp=1\r\nVideoQuality=0\r\nFlicker=0'
picked='VideoSize=3\r\nColor=2\r\nTimeStamp=3\r\nVideoQuality=1\r\nFlicker=1'

# usercfg.txt of the defaults, with a DateTime from the clock of this run.
config_is_defaults_between() {
    local after stamp
    after=$(date '+%Y/%m/%d-%H:%M:%S')
    stamp=$(sed -n 's/^DateTime=\(.*\)\r$/\1/p' "$card/usercfg.txt")
    [[ ! "$stamp" < "$1" && ! "$stamp" > "$after" ]] || fail "DateTime $stamp not between $1 and $after"
    bytes_are usercfg.txt "VideoSize=0\r\nVideoQuality=0\r\nRecordWithAudio=0\r\nEV=6 \r\nVideoClipTime=5\r\nColor=0\r\nAutoPowerOff=1\r\nFlicker=0\r\nTimeStamp=1\r\nMotionSensitivity=3\r\nTimeStampLogoTXT=Logo\r\nDateTime=$stamp\r\ndelete=1"
}

# A short saved file: the error box first, then the window with the design
# caption and what the file gave up to its end; Enter writes that.
short_file_is_reported() {
    put "Save Config.txt" "$1"
    start
    key "$(error_box)" Return
    local w
    w=$(main_window)
    caption_is "$w" "ZLQ-417M Vantrel Setup Ver1.0"
    key "$w" Return
    ended
    bytes_are "Save Config.txt" "$2"
}

# ---- Cases ------------------------------------------------------------------

case_enter_writes_defaults() {
    local before w
    before=$(date '+%Y/%m/%d-%H:%M:%S')
    start
    w=$(main_window)
    caption_is "$w" "ZLQ-417M Vantrel Setup Ver1.0"
    key "$w" Return
    ended
    config_is_defaults_between "$before"
    bytes_are "Save Config.txt" "$defaults"
}

case_saved_choices_are_selected() {
    local w
    put "Save Config.txt" "$picked"
    start
    w=$(main_window)
    caption_is "$w" "Vantrel Setup Ver1.0"
    key "$w" Return
    ended
    bytes_are "Save Config.txt" "$picked"
    grep -q $'^TimeStamp=3\r$' "$card/usercfg.txt" || fail "usercfg.txt lacks TimeStamp=3"
}

case_clicked_choices_are_written() {
    local w choice
    start
    w=$(main_window)
    # 720p@60, Disable, Fine, 60Hz, Pale
    for choice in RadioButton14 RadioButton18 RadioButton20 RadioButton22 RadioButton25; do click "$w" "$choice"; done
    click "$w" Button1
    ended
    bytes_are "Save Config.txt" "$picked"
    [ "$(sed -n 1p "$card/usercfg.txt")" = $'VideoSize=3\r' ] || fail "first line of usercfg.txt"
    [ "$(sed -n 9p "$card/usercfg.txt")" = $'TimeStamp=3\r' ] || fail "ninth line of usercfg.txt"
    # The next start opens with these choices.
    start
    w=$(main_window)
    caption_is "$w" "Vantrel Setup Ver1.0"
    click "$w" Button2
    ended
}

case_exit_writes_nothing() {
    local w
    start
    w=$(main_window)
    click "$w" RadioButton14
    click "$w" Button2
    ended
    no_files
}

case_default_setting_writes_defaults() {
    local w before
    put "Save Config.txt" "$picked"
    start
    w=$(main_window)
    click "$w" RadioButton16 # 720p@30
    click "$w" RadioButton24 # Vivid
    before=$(date '+%Y/%m/%d-%H:%M:%S')
    click "$w" Button3
    ended
    config_is_defaults_between "$before"
    bytes_are "Save Config.txt" "$defaults"
}

case_empty_file_is_reported() {
    short_file_is_reported "" "$defaults"
}

case_three_line_file_is_reported() {
    # Color comes last in the load, so "Color=1" is not reached.
    short_file_is_reported 'VideoSize=2\r\nColor=1\r\nTimeStamp=3' \
        'VideoSize=2\r\nColor=0\r\nTimeStamp=3\r\nVideoQuality=0\r\nFlicker=0'
}

case_read_only_folder_keeps_window_open() {
    local w
    chmod 555 "$card"
    start
    w=$(main_window)
    key "$w" Return
    key "$(error_box)" Return
    still_open
    no_files
    # Once the card can be written, the same button writes both files.
    chmod 755 "$card"
    key "$w" Return
    ended
    bytes_are "Save Config.txt" "$defaults"
    [ -f "$card/usercfg.txt" ] || fail "usercfg.txt was not written"
}

case_read_only_usercfg_is_kept() {
    local w
    put usercfg.txt 'old camera settings'
    chmod 444 "$card/usercfg.txt"
    start
    w=$(main_window)
    key "$w" Return
    key "$(error_box)" Return
    still_open
    bytes_are usercfg.txt 'old camera settings'
    bytes_are "Save Config.txt" "$defaults"
    click "$w" Button2
    ended
}

# Whether a window manager runs: it marks the root window.
wm_running() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *'window id'* ]]; }

# Whether window $1's outer frame, as the window manager tells its edges, is
# where the design puts it; sets outer to what it is.
outer=
frame_as_designed() {
    local left right top bottom info x y width height
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS |
        sed -n 's/.* = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p') || true
    [ -n "${bottom:-}" ] || return 1
    info=$(xwininfo -id "$1")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    width=$(sed -n 's/^ *Width: *//p' <<<"$info")
    height=$(sed -n 's/^ *Height: *//p' <<<"$info")
    outer="$((x - left)),$((y - top)) $((width + left + right))x$((height + top + bottom))"
    [ "$outer" = "181,142 929x607" ]
}

case_outer_frame_as_designed() {
    # With a window manager the frame's size is known only after mapping.
    command -v openbox >/dev/null || fail "missing openbox (make deps installs it)"
    openbox >/dev/null 2>&1 &
    pids+=($!)
    wait_until 100 wm_running || fail "openbox did not start"
    start
    local w
    w=$(main_window)
    wait_until 50 frame_as_designed "$w" || fail "outer frame at $outer"
    click "$w" Button2
    ended
}

# ---- Keyboard cases ---------------------------------------------------------
# The rows of keyboard.cases, which the Windows program runs too, and the
# rows below that need the mouse as well (click:NAME clicks a control),
# in the same form.
keyboard=(
    # Shift+Tab from a group: Tab goes back into the group, so Down shows
    # which group had the focus.
    "shift-tab-from-video-size    | 3 2 3 1 1 | Tab*4 shift+Tab Tab Down click:Button1 | 1 2 3 1 1"
    "shift-tab-from-time-stamp    | 3 2 3 1 1 | Tab*5 shift+Tab Down click:Button1     | 1 2 3 1 1"
    "shift-tab-from-video-quality | 3 2 3 1 1 | Tab*6 shift+Tab Down click:Button1     | 3 2 1 1 1"
    "shift-tab-from-color         | 3 2 3 1 1 | Tab*7 shift+Tab Down click:Button1     | 3 2 3 0 1"
    "shift-tab-from-optical-freq  | 3 2 3 1 1 | Tab*8 shift+Tab Down click:Button1     | 3 0 3 1 1"
    "down-wraps-video-size        | -         | Tab*4 Down*5 click:Button1             | 3 0 1 0 0"
    "right-wraps-color            | -         | Tab*7 Right*5 click:Button1            | 0 2 1 0 0"
    "up-wraps-time-stamp          | -         | Tab*5 Up click:Button1                 | 0 0 3 0 0"
    # The stop follows the check when the mouse moves it.
    "tab-back-to-clicked-check    | -         | click:RadioButton16 Tab shift+Tab Up click:Button1 | 1 0 1 0 0"
)
while IFS= read -r row; do
    [[ -z "$row" || "$row" == \#* ]] || keyboard+=("$row")
done <"$(dirname "${BASH_SOURCE[0]}")/keyboard.cases"

# The bytes of Save Config.txt for five codes.
selection_file() {
    local codes
    read -ra codes <<<"$1"
    [ "${#codes[@]}" -eq 5 ] || fail "not five codes: $1"
    printf 'VideoSize=%s\\r\\nColor=%s\\r\\nTimeStamp=%s\\r\\nVideoQuality=%s\\r\\nFlicker=%s' "${codes[@]}"
}

trim() {
    local text=$1
    text=${text#"${text%%[![:space:]]*}"}
    echo "${text%"${text##*[![:space:]]}"}"
}

keyboard_case() {
    local row name before keys written w token count tokens
    for row in "${keyboard[@]}"; do
        IFS='|' read -r name before keys written <<<"$row"
        [ "$(trim "$name")" = "$1" ] && break
    done
    before=$(trim "$before")
    written=$(trim "$written")
    [ "$before" = - ] || put "Save Config.txt" "$(selection_file "$before")"
    start
    w=$(main_window)
    xdotool windowfocus --sync "$w"
    read -ra tokens <<<"$keys"
    for token in "${tokens[@]}"; do
        case $token in
        click:*) click "$w" "${token#click:}" ;;
        *\**)
            count=${token#*\*}
            for _ in $(seq "$count"); do xdotool key "${token%\**}"; done
            ;;
        *) xdotool key "$token" ;;
        esac
    done
    ended
    if [ "$written" = - ]; then
        [ -f "$card/usercfg.txt" ] && fail "usercfg.txt was written"
        if [ "$before" = - ]; then
            no_files
        else
            bytes_are "Save Config.txt" "$(selection_file "$before")"
        fi
    else
        bytes_are "Save Config.txt" "$(selection_file "$written")"
    fi
}

list_cases() {
    local row
    declare -F | sed -n 's/^declare -f case_//p' | tr _ -
    for row in "${keyboard[@]}"; do
        echo "keys.$(trim "${row%%|*}")"
    done
}

# ---- Running one case -------------------------------------------------------

if [ "${1:-}" = --list ]; then
    list_cases
    exit 0
fi
[ $# -eq 3 ] || { echo "usage: e2e.sh --list | e2e.sh CASE PROGRAM LAYOUT" >&2; exit 2; }
case_name=$1
program=$2
layout=$3
work=
grep -qxF -- "$case_name" <<<"$(list_cases)" || { echo "FAIL [$case_name]: no such case" >&2; exit 1; }

for tool in Xvfb xdotool xwininfo xprop setpriv; do
    command -v "$tool" >/dev/null || { echo "missing $tool (make deps installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
chmod 755 "$work"
card=$work/card
mkdir "$card"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true # reaped here, not left to init
    done
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'fail "line $LINENO: $BASH_COMMAND failed"' ERR

# Qt's runtime folders (Qt warns without one), for the helper and the program.
mkdir -m 700 "$work/runtime" "$work/runtime-layout"

# Where each control is clicked, from the window code itself.
declare -A at=()
while read -r name x y; do
    at[$name]="$x $y"
done < <(XDG_RUNTIME_DIR="$work/runtime-layout" "$layout")
[ -n "${at[Button1]:-}" ] || fail "no layout from $layout"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac 3>"$work/display" 2>/dev/null &
pids+=($!)
wait_until 50 test -s "$work/display" || fail "Xvfb did not start"
DISPLAY=":$(cat "$work/display")"
export DISPLAY

# File permissions do not bind root: as root, run the program as nobody.
run_as=()
as_user() { :; }
if [ "$(id -u)" -eq 0 ]; then
    mkdir "$work/bin" "$work/home"
    cp "$program" "$work/bin/"
    program=$work/bin/$(basename "$program")
    chown 65534:65534 "$card" "$work/home" "$work/runtime"
    run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work/home")
    as_user() { chown 65534:65534 "$@"; }
fi

app_pid=
case $case_name in
keys.*) keyboard_case "${case_name#keys.}" ;;
*) "case_${case_name//-/_}" ;;
esac
echo "PASS [$case_name]"
