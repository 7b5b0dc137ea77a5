#!/bin/bash
# End-to-end cases of vantrel-setup-launcher: the real launcher and program
# under their own Xvfb, with a stand-in removable-media folder
# (VANTREL_MEDIA_DIR), driven with xdotool. Where the dialog opened is seen
# by where the files land once Enter chooses its folder. Every wait is
# bounded and on a condition; every process started here is ended by its id.
#
#   launcher.sh --list                      prints the name of every case
#   launcher.sh CASE LAUNCHER PROGRAM       runs one case
set -Eeuo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../lib/lib.sh"

start() {
    start_program "$work/elsewhere" env DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus" \
        XDG_RUNTIME_DIR="$work/runtime" VANTREL_MEDIA_DIR="$media" "${run_as[@]}" "$launcher"
}

dialog() { find_window "^Choose the camera card's folder"; }

# A volume (with the folders in it) that the user may write to.
volume() {
    mkdir -p "$media/$1"
    as_user "$media/${1%%/*}"
}

# Presses a key in the dialog until it closes: a key pressed just as the
# dialog appears is at times lost under Xvfb (seen with Enter).
dialog_key() {
    local tries=0
    dialog
    until [ $tries -eq 5 ]; do
        key "$win" "$1"
        wait_until 2 no_window "^Choose the camera card's folder" && return 0
        tries=$((tries + 1))
    done
    fail "the dialog stayed open after $1"
}

# Chooses the folder the dialog opened in, then writes the defaults there.
choose_and_write() {
    dialog_key Return
    main_window
    key "$win" Return
    ended
}

# ---- Cases ------------------------------------------------------------------

# A card-like volume, beside a volume that is not one: the dialog opens on
# the card.
case_one_card_dcim() {
    volume USBSTICK
    volume CARD/DCIM
    start
    choose_and_write
    written_in "$media/CARD"
}

# A folder that does not look like a card (our own saved file alone makes
# none, so the dialog opens on the media folder): the page's question. Its
# default answer, "Choose another folder", opens the dialog again and starts
# nothing; "Use this folder anyway" (Alt+U) starts the program there.
not_a_card='^This does not look like the camera'"'"'s card'
question_key() {
    find_window "$not_a_card"
    key "$win" "$1"
    wait_until 5 no_window "$not_a_card" || fail "the question stayed open after $1"
}
case_not_a_card_is_questioned() {
    volume "MY CARD"
    printf 'VideoSize=0\r\nColor=0\r\nTimeStamp=1\r\nVideoQuality=0\r\nFlicker=0\r\n' >"$media/MY CARD/Save Config.txt"
    as_user "$media/MY CARD/Save Config.txt"
    start
    dialog_key Return
    question_key Return
    no_window 'Vantrel Setup Ver1\.0$' || fail "the program was started"
    dialog_key Return
    question_key alt+u
    main_window
    key "$win" Return
    ended
    written_in "$media"
}

# Two cards: the user picks, from the media folder itself. Chosen as it
# is, the media folder is no card: asked, and taken anyway, it is written.
case_two_cards() {
    volume A/DCIM
    volume B/DCIM
    start
    dialog_key Return
    question_key alt+u
    main_window
    key "$win" Return
    ended
    written_in "$media"
}

# Escape: nothing started, nothing written, exit 0.
case_escape() {
    volume CARD/DCIM
    start
    dialog_key Escape
    ended
    no_window 'Vantrel Setup Ver1\.0$' || fail "the program was started"
    # Qt's own file dialog keeps its history in ~/.config/QtProject.conf,
    # the one file it may write.
    local f
    f=$(find "$work" -newer "$work/mark" -type f ! -path "$work/runtime/*" ! -path "$work/home/.config/QtProject.conf" \
        ! -path "$scratch/*" ! -name stderr -print)
    [ -z "$f" ] || fail "files written: $f"
}

# A folder the user may not enter, typed into the dialog: a message box,
# then the dialog again; Escape there leaves as before.
case_folder_cannot_be_entered() {
    volume CARD/DCIM
    mkdir -m 0 "$media/LOCKED"
    [ "$(id -u)" -eq 0 ] || chmod 0 "$media/LOCKED"
    start
    dialog
    xdotool windowfocus --sync "$win"
    xdotool type --delay 20 "$media/LOCKED"
    xdotool key Escape # the completer's list, if it opened
    app_ended && fail "the launcher ended at the completer's Escape"
    xdotool key Return
    find_window '^vantrel-setup'
    key "$win" Return
    dialog_key Escape
    ended
    no_window 'Vantrel Setup Ver1\.0$' || fail "the program was started"
}

set_up() {
    launcher=$1
    program=$2
    need Xvfb xdotool setpriv

    make_work launcher
    media=$work/media
    mkdir "$media" "$work/elsewhere"
    mkdir -m 700 "$work/runtime"
    # The launcher starts the program beside it.
    bin_copy launcher
    bin_copy program
    start_x

    # The folders' permissions bind: as root, the launcher runs as nobody.
    run_as_user "$work/runtime" "$work/elsewhere" "$media"
    touch "$work/mark"
}

run_cases function_cases set_up function_case "CASE LAUNCHER PROGRAM" "$@"
