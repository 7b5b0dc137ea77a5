#!/bin/bash
# End-to-end cases: the real program under its own Xvfb, in a fresh card
# folder, driven with xdotool as a user would. Every wait is bounded and
# every process started here is ended by its id.
#
#   e2e.sh CASE PROGRAM
set -euo pipefail

case_name=$1
program=$2

for tool in Xvfb xdotool xwininfo xprop setpriv; do
    command -v "$tool" >/dev/null || { echo "missing $tool (make deps installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
chmod 755 "$work"
card=$work/card
mkdir "$card"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL [$case_name]: $*" >&2; exit 1; }

# Client coordinates from the window design (the client area is the window
# here: Xvfb has no window manager, so there is no frame).
declare -A at=(
    [720p@60]="302 400" [720p@30]="302 429" [Disable]="734 171" [Fine]="302 275"
    [60Hz]="734 275" [Pale]="534 427" [Vivid]="734 395"
    [Create]="208 520" [Exit]="452 520" [Default]="688 520"
)

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

# File permissions do not bind root: as root, run the program as nobody.
run_as=()
as_user() { :; }
if [ "$(id -u)" -eq 0 ]; then
    mkdir "$work/bin" "$work/home"
    cp "$program" "$work/bin/"
    program=$work/bin/$(basename "$program")
    chown 65534:65534 "$card" "$work/home"
    run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work/home")
    as_user() { chown 65534:65534 "$@"; }
fi

app_pid=
start() {
    (cd "$card" && exec "${run_as[@]}" "$program" 2>"$work/stderr") &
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

key() { xdotool windowfocus --sync "$1"; xdotool key "$2"; }
click() { xdotool mousemove --window "$1" --sync ${at[$2]} click 1; }

# Waits for the program to end and checks its exit status.
ended() {
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "the program did not end"
    local status=0
    wait "$app_pid" || status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
}

still_running() {
    sleep 0.5
    kill -0 "$app_pid" 2>/dev/null || fail "the window closed"
    main_window >/dev/null
}

put() { printf "$2" >"$card/$1"; as_user "$card/$1"; }
bytes_are() {
    local expected
    expected=$(printf "$2" | od -An -c)
    [ -f "$card/$1" ] || fail "$1 was not written"
    [ "$(od -An -c <"$card/$1")" = "$expected" ] || fail "$1 holds: $(od -An -c <"$card/$1")"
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

case "$case_name" in
enter-writes-defaults)
    before=$(date '+%Y/%m/%d-%H:%M:%S')
    start
    w=$(main_window)
    caption_is "$w" "ZLQ-417M Vantrel Setup Ver1.0"
    key "$w" Return
    ended
    config_is_defaults_between "$before"
    bytes_are "Save Config.txt" "$defaults"
    ;;
saved-choices-are-selected)
    put "Save Config.txt" "$picked"
    start
    w=$(main_window)
    caption_is "$w" "Vantrel Setup Ver1.0"
    key "$w" Return
    ended
    bytes_are "Save Config.txt" "$picked"
    grep -q $'^TimeStamp=3\r$' "$card/usercfg.txt" || fail "usercfg.txt lacks TimeStamp=3"
    ;;
clicked-choices-are-written)
    start
    w=$(main_window)
    for choice in 720p@60 Disable Fine 60Hz Pale; do click "$w" "$choice"; done
    click "$w" Create
    ended
    bytes_are "Save Config.txt" "$picked"
    [ "$(sed -n 1p "$card/usercfg.txt")" = $'VideoSize=3\r' ] || fail "first line of usercfg.txt"
    [ "$(sed -n 9p "$card/usercfg.txt")" = $'TimeStamp=3\r' ] || fail "ninth line of usercfg.txt"
    # The next start opens with these choices.
    start
    w=$(main_window)
    caption_is "$w" "Vantrel Setup Ver1.0"
    click "$w" Exit
    ended
    ;;
exit-writes-nothing)
    start
    w=$(main_window)
    click "$w" 720p@60
    click "$w" Exit
    ended
    no_files
    ;;
default-setting-writes-defaults)
    put "Save Config.txt" "$picked"
    start
    w=$(main_window)
    click "$w" 720p@30
    click "$w" Vivid
    before=$(date '+%Y/%m/%d-%H:%M:%S')
    click "$w" Default
    ended
    config_is_defaults_between "$before"
    bytes_are "Save Config.txt" "$defaults"
    ;;
empty-file-is-reported)
    short_file_is_reported "" "$defaults"
    ;;
three-line-file-is-reported)
    # Color comes last in the load, so "Color=1" is not reached.
    short_file_is_reported 'VideoSize=2\r\nColor=1\r\nTimeStamp=3' \
        'VideoSize=2\r\nColor=0\r\nTimeStamp=3\r\nVideoQuality=0\r\nFlicker=0'
    ;;
read-only-folder-keeps-window-open)
    chmod 555 "$card"
    start
    w=$(main_window)
    key "$w" Return
    key "$(error_box)" Return
    still_running
    no_files
    click "$w" Exit
    ended
    ;;
read-only-usercfg-is-kept)
    put usercfg.txt 'old camera settings'
    chmod 444 "$card/usercfg.txt"
    start
    w=$(main_window)
    key "$w" Return
    key "$(error_box)" Return
    still_running
    bytes_are usercfg.txt 'old camera settings'
    bytes_are "Save Config.txt" "$defaults"
    click "$w" Exit
    ended
    ;;
outer-frame-as-designed)
    # With a window manager the frame's size is known only after mapping.
    command -v openbox >/dev/null || fail "missing openbox (make deps installs it)"
    openbox >/dev/null 2>&1 &
    pids+=($!)
    sleep 0.5
    start
    w=$(main_window)
    outer=
    for _ in $(seq 50); do
        read -r left right top bottom < <(xprop -id "$w" _NET_FRAME_EXTENTS | sed -n 's/.* = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p') || true
        if [ -n "${bottom:-}" ]; then
            info=$(xwininfo -id "$w")
            x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
            y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
            width=$(sed -n 's/^ *Width: *//p' <<<"$info")
            height=$(sed -n 's/^ *Height: *//p' <<<"$info")
            outer="$((x - left)),$((y - top)) $((width + left + right))x$((height + top + bottom))"
            [ "$outer" = "181,142 929x607" ] && break
        fi
        sleep 0.1
    done
    [ "$outer" = "181,142 929x607" ] || fail "outer frame at $outer"
    click "$w" Exit
    ended
    ;;
*)
    fail "no such case"
    ;;
esac
echo "PASS [$case_name]"
