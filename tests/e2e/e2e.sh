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

source "$(dirname "${BASH_SOURCE[0]}")/../lib/lib.sh"

# ---- Helpers ----------------------------------------------------------------

start() {
    # No session bus unless the case started one: D-Bus would start one for
    # the program (dbus-launch --autolaunch), which outlives the case.
    start_program "$card" env DBUS_SESSION_BUS_ADDRESS="${session_bus:-unix:path=$work/no-session-bus}" \
        XDG_RUNTIME_DIR="$work/runtime" "${run_as[@]}" "$program"
}

# A private session bus, run as the program's user, with no service but
# what the case starts (no activation: nothing is started on demand).
session_bus=
bus_up() { [ -S "$work/runtime/bus" ]; }
start_session_bus() {
    need dbus-daemon
    cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/runtime/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    "${run_as[@]}" dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile 2>>"$work/stderr" &
    pids+=($!)
    wait_until 10 bus_up || fail "the session bus did not start"
    session_bus=unix:path=$work/runtime/bus
}

# start_notifications MODE: the test's notification service on that bus
# (tests/e2e/notifications.py: answer, refuse or slow), recording each
# notification as a line of $notices. The service runs as the program's
# user, who may not read the checkout (a clone in root's home): it runs
# from a copy in the work folder.
notices=
notices_ready() { [ -e "$notices.ready" ]; }
start_notifications() {
    local service
    service=$(dirname "${BASH_SOURCE[0]}")/notifications.py
    bin_copy service
    notices=$work/runtime/notices
    "${run_as[@]}" env DBUS_SESSION_BUS_ADDRESS="$session_bus" \
        /usr/bin/python3 -I "$service" "$1" "$notices" "$main_title" \
        2>>"$work/stderr" &
    pids+=($!)
    wait_until 20 notices_ready || fail "the notification service did not start"
}
noticed() { [ -s "$notices" ]; }
notice_count() { if [ -e "$notices" ]; then wc -l <"$notices"; else echo 0; fi; }

# Milliseconds since the epoch, without starting a process.
now_ms() { printf -v "$1" '%s' "$((${EPOCHREALTIME//[!0-9]/} / 1000))"; }

# Enter in the window, then the program's end within 2 s and with status 0
# whatever the service does: the program waits for it only briefly.
enter_ends_at_once() {
    local pressed done
    start
    main_window
    key "$win" Return
    now_ms pressed
    wait_until 10 app_ended || fail "the program did not end"
    now_ms done
    ended
    [ $((done - pressed)) -le 2000 ] || fail "the program ended $((done - pressed)) ms after Enter"
    bytes_are "Save Config.txt" "$defaults"
}


click() {
    [ -n "${at[$2]:-}" ] || fail "no control named $2"
    # shellcheck disable=SC2086 # "X Y"
    xdotool mousemove --window "$1" --sync ${at[$2]} click 1
}


# A short saved file: the error box first, then the window with the
# caption of a start without saved choices and what the file gave up to its
# end; Enter writes that.
short_file_is_reported() {
    put "Save Config.txt" "$1"
    start
    error_box
    key "$win" Return
    main_window
    caption_is "$win" "ZLQ-417M Vantrel Setup Ver1.0"
    key "$win" Return
    ended
    bytes_are "Save Config.txt" "$2"
}

# ---- Cases ------------------------------------------------------------------

case_enter_writes_defaults() {
    local before
    now before
    start
    main_window
    caption_is "$win" "ZLQ-417M Vantrel Setup Ver1.0"
    key "$win" Return
    ended
    config_is_since "$before" "$defaults"
    bytes_are "Save Config.txt" "$defaults"
}

case_saved_choices_are_selected() {
    put "Save Config.txt" "$picked"
    start
    main_window
    caption_is "$win" "Vantrel Setup Ver1.0"
    key "$win" Return
    ended
    bytes_are "Save Config.txt" "$picked"
    grep -q $'^TimeStamp=3\r$' "$card/usercfg.txt" || fail "usercfg.txt lacks TimeStamp=3"
}

case_clicked_choices_are_written() {
    local choice
    start
    main_window
    # 720p@60, Disable, Fine, 60Hz, Pale
    for choice in RadioButton14 RadioButton18 RadioButton20 RadioButton22 RadioButton25; do click "$win" "$choice"; done
    click "$win" Button1
    ended
    bytes_are "Save Config.txt" "$picked"
    [ "$(sed -n 1p "$card/usercfg.txt")" = $'VideoSize=3\r' ] || fail "first line of usercfg.txt"
    [ "$(sed -n 9p "$card/usercfg.txt")" = $'TimeStamp=3\r' ] || fail "ninth line of usercfg.txt"
    # The next start opens with these choices.
    start
    main_window
    caption_is "$win" "Vantrel Setup Ver1.0"
    click "$win" Button2
    ended
}

case_exit_writes_nothing() {
    start
    main_window
    click "$win" RadioButton14
    click "$win" Button2
    ended
    entries_are
}

# A card pulled while both files were written, each left whole under its
# temporary name only (exFAT can leave that): the next start puts both in
# place before it reads the choices.
case_interrupted_write_is_completed() {
    local config='VideoSize=3\r\nVideoQuality=1\r\nRecordWithAudio=0\r\nEV=6 \r\nVideoClipTime=5\r\nColor=2\r\nAutoPowerOff=1\r\nFlicker=1\r\nTimeStamp=3\r\nMotionSensitivity=3\r\nTimeStampLogoTXT=Logo\r\nDateTime=2026/12/16-21:34:46\r\ndelete=1'
    put .usercfg.txt.a1B2c3 "$config"
    put ".Save Config.txt.Zz0912" "$picked"
    start
    main_window
    caption_is "$win" "Vantrel Setup Ver1.0"
    entries_are usercfg.txt "Save Config.txt"
    bytes_are usercfg.txt "$config"
    bytes_are "Save Config.txt" "$picked"
    click "$win" Button2
    ended
}

case_default_setting_writes_defaults() {
    local before
    put "Save Config.txt" "$picked"
    start
    main_window
    click "$win" RadioButton16 # 720p@30
    click "$win" RadioButton24 # Vivid
    now before
    click "$win" Button3
    ended
    config_is_since "$before" "$defaults"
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
    chmod 555 "$card"
    enter_shows_error_box
    entries_are
    # Once the card can be written, the same button writes both files.
    chmod 755 "$card"
    key "$main" Return
    ended
    bytes_are "Save Config.txt" "$defaults"
    [ -f "$card/usercfg.txt" ] || fail "usercfg.txt was not written"
}

case_read_only_usercfg_is_kept() {
    put usercfg.txt 'old camera settings'
    chmod 444 "$card/usercfg.txt"
    enter_shows_error_box
    bytes_are usercfg.txt 'old camera settings'
    bytes_are "Save Config.txt" "$defaults"
    click "$main" Button2
    ended
}

# ---- The notice that both files are written ---------------------------------
# The program tells where it wrote through the desktop's notification
# service, once its window has closed.

case_notice_names_the_folder() {
    start_session_bus
    start_notifications answer
    start
    main_window
    key "$win" Return
    ended
    bytes_are "Save Config.txt" "$defaults"
    wait_until 5 noticed || fail "no notification"
    local expected
    expected=$(printf 'Vantrel Setup\tVantrel Setup\tusercfg.txt and Save Config.txt are in %s.\tgone' "$card")
    [ "$(cat "$notices")" = "$expected" ] || fail "notifications received: $(cat "$notices")"
}

# Whatever the service does, or with none, the program ends as before.
case_notice_refused() {
    start_session_bus
    start_notifications refuse
    enter_ends_at_once
    [ "$(notice_count)" -eq 1 ] || fail "$(notice_count) notifications asked for"
}
case_notice_slow() {
    start_session_bus
    start_notifications slow
    enter_ends_at_once
    [ "$(notice_count)" -eq 1 ] || fail "$(notice_count) notifications asked for"
}
case_notice_without_service() {
    start_session_bus
    enter_ends_at_once
}

# Exit, and a write that fails, tell nothing.
case_notice_only_when_written() {
    start_session_bus
    start_notifications answer
    chmod 555 "$card"
    enter_shows_error_box
    click "$main" Button2
    ended
    entries_are
    [ "$(notice_count)" -eq 0 ] || fail "notified: $(cat "$notices")"
}

# Whether window $1's outer frame, as the window manager tells its edges, is
# at the window's place and size, 181,142 929x607; sets outer to what it is.
outer=
frame_in_place() {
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

case_outer_frame_in_place() {
    # With a window manager the frame's size is known only after mapping.
    start_wm
    start
    main_window
    wait_until 5 frame_in_place "$win" || fail "outer frame at $outer"
    click "$win" Button2
    ended
}

# The font files the program has mapped: a face loaded is its file mapped.
font_files() {
    grep -oE '/[^ ]+\.(ttf|ttc|otf|pfb|pcf|pcf\.gz)$' "/proc/$app_pid/maps" | sort -u
}
fonts_mapped() { [ -n "$(font_files)" ]; }

case_one_face_loaded() {
    # Every text of the window is in its own face: a face loaded besides
    # (the application's default, say) is half a megabyte at start.
    start
    main_window
    wait_until 5 fonts_mapped || fail "no font file mapped"
    local files
    files=$(font_files)
    [ "$(wc -l <<<"$files")" -eq 1 ] || fail "font files mapped: ${files//$'\n'/ }"
    click "$win" Button2
    ended
}

# The camera's files are the same whichever language the window speaks:
# German and Japanese, each over the same saved choices, pressed Enter,
# against English's bytes (DateTime aside). Japanese is drawn in a CJK face,
# seen mapped, so the window did show it.
cjk_face_mapped() { font_files | grep -qi cjk; }
case_languages_write_the_same_bytes() {
    local language
    unset LANGUAGE LC_ALL LC_MESSAGES
    for language in en de ja; do
        card=$work/card-$language
        mkdir "$card"
        as_user "$card"
        put "Save Config.txt" "$picked"
        LANG=$language.UTF-8 start
        main_window
        if [ "$language" = ja ]; then
            wait_until 5 cjk_face_mapped || fail "Japanese: no CJK face mapped: $(font_files)"
        fi
        key "$win" Return
        ended
        grep -v $'^DateTime=' "$card/usercfg.txt" >"$work/usercfg-$language"
        [ "$language" = en ] && continue
        cmp -s "$work/usercfg-en" "$work/usercfg-$language" ||
            fail "$language: usercfg.txt holds $(shown <"$work/usercfg-$language"), not English's $(shown <"$work/usercfg-en")"
        cmp -s "$work/card-en/Save Config.txt" "$card/Save Config.txt" ||
            fail "$language: Save Config.txt holds $(shown <"$card/Save Config.txt"), not English's"
    done
}

# ---- Keyboard cases ---------------------------------------------------------
# The rows of keyboard.cases, which the Windows program runs too, and the
# rows below that need the mouse as well (click:NAME clicks a control),
# in the same form.
keyboard_rows+=(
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

keyboard_case() {
    local token
    keyboard_row "$1"
    keyboard_card
    start
    main_window
    xdotool windowfocus --sync "$win"
    for token in "${row_keys[@]}"; do
        case $token in
        click:*) click "$win" "${token#click:}" ;;
        *) keys "$token" ;;
        esac
    done
    ended
    keyboard_written
}

# ---- Running one case -------------------------------------------------------

set_up() {
    program=$1
    layout=$2
    need Xvfb xdotool xwininfo xprop setpriv

    make_work e2e
    card=$work/card
    mkdir "$card"

    # Qt's runtime folders (Qt warns without one), for the helper and the program.
    mkdir -m 700 "$work/runtime" "$work/runtime-layout"

    # Where each control is clicked, from the window code itself.
    declare -gA at=()
    local name x y
    while read -r name x y; do
        at[$name]="$x $y"
    done < <(XDG_RUNTIME_DIR="$work/runtime-layout" "$layout")
    [ -n "${at[Button1]:-}" ] || fail "no layout from $layout"

    start_x

    bin_copy program
    run_as_user "$card" "$work/runtime"
}

run_cases all_cases set_up run_case "CASE PROGRAM LAYOUT" "$@"
