#!/bin/bash
# The Windows program end to end: vantrel-setup.exe under Wine, in an Xvfb
# and a Wine prefix of its own, started in a fresh card folder and driven
# with xdotool as a user would: the keyboard as the platform's dialog
# manager has it, and the files' bytes. Every wait is bounded and on a
# condition; every process started here is ended by its id, the Wine server
# by its prefix.
#
#   e2e.sh --list                       prints the name of every case
#   e2e.sh --make-prefix DIR            makes the Wine prefix that cases copy
#   e2e.sh --remove-prefix DIR          removes it again
#   e2e.sh CASE PROGRAM.exe [PREFIX]    runs one case, in a copy of PREFIX
#                                       (made by --make-prefix) or else in a
#                                       prefix made for the case alone
#
# A case is a function named case_NAME (with "_" for "-"), or a row of the
# keyboard table (named keys.NAME); --list finds both, and CMake reads the
# list, so a case written here is a test. Exit status 77: the case needs
# root here and was skipped.
set -Eeuo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../lib/lib.sh"

# The caption of a start without saved choices, and of one with them.
first_start='ZLQ-417M Vantrel Setup Ver1\.0'
loaded='Vantrel Setup Ver1\.0'
box_title='^Vantrel-setup$'

# The X server and the Wine prefix, with the card folder in the reader
# (E:), brought up by the first start or by a case that needs the prefix
# before, so that a case skipped before costs nothing. A case run as nobody
# calls run_as_user first.
wine_ready=
screen=
wine_up() {
    [ -z "$wine_ready" ] || return 0
    start_x ${screen:+"$screen"}
    wine_environment "$work/prefix"
    if [ -n "$template" ]; then
        copy_wine_prefix "$template"
    else
        make_wine_prefix
        wine_card_reader
    fi
    wine_card "$card"
    [ "${#run_as[@]}" -eq 0 ] || wine_prefix_to_user
    wine_ready=1
}

# The program, started in the card folder (E:\) unless a case has set
# start_in; its stderr kept for a failure.
start_in=
start() {
    wine_up
    start_program "${start_in:-$card}" "${run_as[@]}" wine "$program"
}

# find_window, then the focus on that window, ready for keys.
focus_window() {
    find_window "$1"
    xdotool windowfocus --sync "$win"
}

# Enter in the window captioned $1 is refused: the error box, then the
# window again. Leaves the window's id in main.
enter_is_refused() { enter_shows_error_box "^$1\$"; }

# Exit by the keyboard: the focus is back on "Create configuration file".
exit_by_keys() {
    key "$main" Tab Return
    ended
}

# ---- Cases ------------------------------------------------------------------

# The focus starts on "Create configuration file": Enter presses it.
case_enter_writes_defaults() {
    local before
    now before
    start
    focus_window "^$first_start\$"
    keys Return
    ended
    config_is_since "$before" "$defaults"
    bytes_are "Save Config.txt" "$defaults"
    entries_are "Save Config.txt" usercfg.txt
}

# The camera's files are the same in German: the saved choices, Enter, in
# English and then in German (Wine takes the display language from LC_ALL,
# from LANG only where that locale is installed), compared byte for byte,
# DateTime aside. The German window is seen by its Exit button's text, read
# by the screen-reader probe.
case_german_writes_the_same_bytes() {
    local language probe=${VANTREL_WINDOWS_SCREENREADER:-}
    [ -f "$probe" ] || fail "no screenreader.exe at '$probe' (make windows builds it)"
    for language in en de; do
        rm -f "$card/usercfg.txt"
        put "Save Config.txt" "$picked"
        if [ "$language" = de ]; then
            LC_ALL=de_DE.UTF-8 start
        else
            start
        fi
        focus_window "^$loaded\$"
        if [ "$language" = de ]; then
            timeout 60 wine "$probe" "Vantrel Setup Ver1.0" >"$work/heard" 2>&1 || true
            grep -q 'text "Beenden"' "$work/heard" || fail "the window is not in German: $(cat "$work/heard")"
        fi
        key "$win" Return
        ended
        grep -v $'^DateTime=' "$card/usercfg.txt" >"$work/usercfg-$language"
        cp "$card/Save Config.txt" "$work/saved-$language"
    done
    cmp -s "$work/usercfg-en" "$work/usercfg-de" ||
        fail "usercfg.txt holds $(shown <"$work/usercfg-de"), not English's $(shown <"$work/usercfg-en")"
    cmp -s "$work/saved-en" "$work/saved-de" || fail "Save Config.txt holds $(shown <"$work/saved-de"), not English's"
    bytes_are "Save Config.txt" "$picked"
}

# Every text of the window fits its control in every language, measured in
# the program's own window by app_windows_fit_tests.exe (cross-built with
# the program, its path in VANTREL_WINDOWS_FIT_TESTS) at the screen's dots
# per inch, Wine's LogPixels, which its server reads as it starts. Each
# language in a run of its own with LC_ALL naming it, as a user of that
# language runs Windows: under a Japanese, Korean or Chinese locale Wine
# draws the window in a face of that script. The screen has room for the
# window at 200 %: a window is no larger than its screen.
fits_at_dpi() {
    local tests=${VANTREL_WINDOWS_FIT_TESTS:-} language languages=(en) listed failed=()
    [ -f "$tests" ] || fail "no app_windows_fit_tests.exe at '$tests' (make windows builds it)"
    read -ra listed < <(grep -v '^#' "$(dirname "${BASH_SOURCE[0]}")/../../po/LINGUAS")
    languages+=("${listed[@]}")
    screen=2560x2048
    wine_up
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
        fail "could not set Wine's dots per inch"
    wineserver -w
    for language in "${languages[@]}"; do
        if ! (cd "$card" && LC_ALL=${language/#en/en_US}.UTF-8 VANTREL_EXPECTED_DPI=$1 timeout 60 \
            wine "$tests" --gtest_brief=1 --gtest_filter="*/$language") >"$work/fit-$language" 2>&1 ||
            ! grep -q '^\[  PASSED  \] 1 test' "$work/fit-$language"; then
            cat "$work/fit-$language" >&2
            failed+=("$language")
        fi
    done
    [ "${#failed[@]}" -eq 0 ] || fail "texts that do not fit at $1 dots per inch in: ${failed[*]} (above)"
}
case_fit_at_96_dpi() { fits_at_dpi 96; }
case_fit_at_192_dpi() { fits_at_dpi 192; }

# A saved file that gives a message at start: the error box first, titled
# with the program's name; then the window with the caption of a start
# without saved choices, where Enter writes $1 as Save Config.txt.
reported_at_start_then_written() {
    start
    error_box
    key "$win" Return
    focus_window "^$first_start\$"
    keys Return
    ended
    bytes_are "Save Config.txt" "$1"
    entries_are "Save Config.txt" usercfg.txt
}

# A short saved file: the window shows what the file gave up to its end
# (its first line).
case_short_file_is_reported() {
    put "Save Config.txt" 'VideoSize=2\r\nColor=1'
    reported_at_start_then_written 'VideoSize=2\r\nColor=0\r\nTimeStamp=1\r\nVideoQuality=0\r\nFlicker=0'
}

# A Save Config.txt that exists but cannot be read: the window shows the
# defaults.
case_unreadable_saved_file_is_reported() {
    bin_copy program
    run_as_user "$card"
    put "Save Config.txt" "$picked"
    chmod 200 "$card/Save Config.txt"
    reported_at_start_then_written "$defaults"
}

# Every group box shows its radio buttons: inside each frame there is more
# than the window's colour. (A box above its buttons in the window order,
# which is the order screen readers read, once hid them all.) The capture is
# of the client area, where the boxes stand at their places in the window
# tests' table, tests/fixtures/window.table, at 96 dots per inch; the frame
# runs a few pixels inside those edges (its top line half a line of text
# down), so the crop keeps well inside it.
boxes_show_their_buttons() {
    local name place left top width height colours boxes=0
    import -window "$main" "$work/shot.png" 2>/dev/null || return 1
    while IFS='|' read -r name _ place _; do
        [[ "$name" == GroupBox* ]] || continue
        boxes=$((boxes + 1))
        read -r left top width height <<<"$place"
        colours=$(convert "$work/shot.png" -crop "$((width - 16))x$((height - 24))+$((left + 8))+$((top + 12))" \
            +repage -format %k info:) || return 1
        [ "$colours" -gt 1 ] || return 1
    done <"$(dirname "${BASH_SOURCE[0]}")/../fixtures/window.table"
    [ "$boxes" -gt 0 ]
}
case_group_boxes_show_their_buttons() {
    need import convert
    start
    focus_window "^$first_start\$"
    main=$win
    wait_until 10 boxes_show_their_buttons || fail "a group box shows nothing inside its frame"
    exit_by_keys
}

# What a screen reader hears on Windows: screenreader.exe (cross-built with
# the program, its path in VANTREL_WINDOWS_SCREENREADER) reads the running
# window as screen readers do and checks every radio button's group, the
# picture's name and the date-and-time box's; what it read is shown on a
# failure.
case_screen_reader_names() {
    local probe=${VANTREL_WINDOWS_SCREENREADER:-}
    [ -f "$probe" ] || fail "no screenreader.exe at '$probe' (make windows builds it)"
    start
    focus_window "^$first_start\$"
    main=$win
    if ! timeout 60 wine "$probe" >"$work/heard" 2>&1; then
        cat "$work/heard" >&2
        fail "a screen reader hears the window otherwise"
    fi
    exit_by_keys
}

# Once both files are written and the window has gone, the notification
# area's balloon names the card by its label and drive (Wine reads a
# drive's label from the file .windows-label at its root), read by
# screenreader.exe --notice; the program stays for it, windowless, 5 s at
# most.
said=
balloon_shown() {
    said=$(timeout 30 wine "$1" --notice 2>>"$work/stderr" | tr -d '\r') || true
    [ -n "$said" ]
}
case_notice_names_the_card() {
    local probe=${VANTREL_WINDOWS_SCREENREADER:-} pressed done
    [ -f "$probe" ] || fail "no screenreader.exe at '$probe' (make windows builds it)"
    printf 'CAMERA\n' >"$card/.windows-label"
    start
    focus_window "^$first_start\$"
    keys Return
    now_ms pressed
    wait_until 20 balloon_shown "$probe" || fail "no balloon"
    no_window "^$first_start\$" || fail "the balloon came while the window was open"
    [ "$said" = "usercfg.txt and Save Config.txt are on CAMERA (E:). You can take the card out." ] ||
        fail "the balloon says: $said"
    ended
    now_ms done
    [ $((done - pressed)) -le 10000 ] || fail "the program ended $((done - pressed)) ms after Enter"
    bytes_are "Save Config.txt" "$defaults"
}

# What the error box says, read as a screen reader reads it (screenreader.exe
# --box), where a case sets expected_box: the failed file and Windows' own
# words, what became of each file, and what to do.
# Where a case sets german_box instead, the box holds each of its parts.
expected_box=
german_box=()
error_box_shown() {
    [ -n "$expected_box" ] || [ "${#german_box[@]}" -gt 0 ] || return 0
    local probe=${VANTREL_WINDOWS_SCREENREADER:-} said part
    [ -f "$probe" ] || fail "no screenreader.exe at '$probe' (make windows builds it)"
    said=$(timeout 60 wine "$probe" --box Vantrel-setup 2>>"$work/stderr" | tr -d '\r')
    [ -z "$expected_box" ] || [ "$said" = "$expected_box" ] || fail "the box says: $said"
    for part in "${german_box[@]}"; do
        [[ "$said" == *"$part"* ]] || fail "the box lacks '$part': $said"
    done
}
configuration_kept='usercfg.txt was left as it was: the camera keeps its old settings. Save Config.txt was written.'

# A file that cannot be written (a folder of that name): the error box, and
# the window stays open with nothing else changed; Exit then writes nothing.
case_failed_write_keeps_window_open() {
    mkdir "$card/usercfg.txt"
    expected_box="Cannot write usercfg.txt: An operation is not supported on a directory.
$configuration_kept
A folder or a link has the file's name: move or rename it, then press Create configuration file again."
    enter_is_refused "$first_start"
    [ -d "$card/usercfg.txt" ] || fail "the folder usercfg.txt was replaced"
    bytes_are "Save Config.txt" "$defaults"
    rm "$card/Save Config.txt"
    exit_by_keys
    entries_are usercfg.txt
}

# A read-only usercfg.txt is kept byte for byte; the other file is written.
case_read_only_usercfg_is_kept() {
    put usercfg.txt 'old camera settings'
    chmod 444 "$card/usercfg.txt"
    expected_box="Cannot write usercfg.txt: Access is denied.
$configuration_kept
The file is read-only: right-click it, choose Properties and untick Read-only, then press Create configuration file again."
    enter_is_refused "$first_start"
    bytes_are usercfg.txt 'old camera settings'
    bytes_are "Save Config.txt" "$defaults"
    exit_by_keys
    entries_are "Save Config.txt" usercfg.txt
}

# The box in the user's language: Wine in a German locale shows the
# read-only usercfg.txt's box in po/de.po's words (the reason, the advice
# and the button it names), the caption keeping the product's name, and
# the files come out as in English.
case_read_only_usercfg_in_german() {
    made_locale de_DE.UTF-8
    export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8
    unset LANGUAGE LC_MESSAGES
    put usercfg.txt 'old camera settings'
    chmod 444 "$card/usercfg.txt"
    german_box=(
        "$(translation de "Access is denied")"
        "$(translation de "right-click it, choose Properties and untick Read-only")"
        "$(translation de "Create configuration file")"
    )
    enter_is_refused "$first_start"
    bytes_are usercfg.txt 'old camera settings'
    bytes_are "Save Config.txt" "$defaults"
    exit_by_keys
    entries_are "Save Config.txt" usercfg.txt
}

# ---- Typed in Command Prompt ------------------------------------------------

# typed ARG...: "Z:\...\bin\vantrel-setup ARG..." typed in Command Prompt
# (wine cmd /c) on the card (E:), vantrel-setup.exe and vantrel-setup.com in
# that folder: cmd runs the .com for that name. Sets status, and out and err
# to its output, without the console's CRs.
status=
typed_in='bin' # the folder typed, under the work folder
typed() {
    wine_up
    status=0
    (cd "$card" && exec timeout 60 "${run_as[@]}" wine cmd /c "Z:${work//\//\\}\\${typed_in}\\vantrel-setup" "$@") >"$work/out.crlf" \
        2>"$work/err.crlf" || status=$?
    [ "$status" -ne 124 ] || fail "vantrel-setup $* did not end within 60 s"
    tr -d '\r' <"$work/out.crlf" >"$work/out"
    tr -d '\r' <"$work/err.crlf" >"$work/err"
}
typed_status_is() { [ "$status" -eq "$1" ] || fail "exit status $status, not $1; stderr: $(cat "$work/err")"; }
# Wine may add its own errors to stderr: the line looked for is the program's.
typed_err_has() { grep -qxF -- "$1" "$work/err" || fail "stderr lacks '$1': $(cat "$work/err")"; }
typed_out_is() { [ "$(cat "$work/out")" = "$1" ] || fail "stdout is '$(cat "$work/out")', not '$1'"; }
console_program() {
    local built=$program
    bin_copy program
    cp "${built%.exe}.com" "$work/bin/" || fail "no vantrel-setup.com beside $built"
}

# --help, --version and a usage error: their output in the console, the
# prompt waiting for each and given its status.
case_typed_help_version_usage() {
    local version
    version=$(sed -n 's/^project(vantrel-setup VERSION \([0-9.]*\).*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../../CMakeLists.txt")
    console_program
    typed --version
    typed_status_is 0
    [ "$(head -1 "$work/out")" = "vantrel-setup $version" ] || fail "--version said: $(cat "$work/out")"
    typed --help
    typed_status_is 0
    [ "$(head -1 "$work/out")" = "Usage: vantrel-setup" ] || fail "--help said: $(head -3 "$work/out")"
    grep -q -- "--video-size" "$work/out" || fail "--help lacks --video-size"
    grep -qxF -- 'Example: vantrel-setup --write --video-size 720p@60 E:\ F:\' "$work/out" ||
        fail "--help's example does not name drives: $(grep Example "$work/out")"
    # The window's program given options by a script (no console) does the same.
    (cd "$card" && exec timeout 60 "${run_as[@]}" wine "$work/bin/vantrel-setup.exe" --version) >"$work/out.crlf" ||
        fail "vantrel-setup.exe --version: exit status $?"
    [ "$(head -1 "$work/out.crlf" | tr -d '\r')" = "vantrel-setup $version" ] || fail "vantrel-setup.exe --version said: $(cat "$work/out.crlf")"
    typed --write --video-size 720p
    typed_status_is 2
    typed_err_has "vantrel-setup: unknown value '720p' for --video-size; the values are 1296p@30, 720p@60, 1080p@30, 720p@30"
    typed_out_is ""
    nothing_written_but
}

# Two cards and a folder that is none: the card in the reader (E:) and one
# on Z: with a read-only usercfg.txt; each card's line or message, status 1,
# the read-only file kept, the other card written.
case_typed_write_several_cards() {
    local before two
    console_program
    two=$work/two
    mkdir "$two"
    put "Save Config.txt" "$picked"
    printf 'old' >"$two/usercfg.txt"
    chmod 444 "$two/usercfg.txt"
    now before
    typed --write --flicker 50hz 'E:\' "Z:${two//\//\\}" 'E:\nowhere'
    typed_status_is 1
    selection_file expected "3 2 3 1 0"
    config_is_since "$before" "$expected"
    bytes_are "Save Config.txt" "$expected"
    typed_out_is 'E:\: 720p@60, Disable, Fine, 50Hz, Pale'
    # The system's words for the reason are the file layer's, not checked here.
    grep -qF "Z:${two//\//\\}: Cannot write usercfg.txt: " "$work/err" || fail "stderr: $(cat "$work/err")"
    [ "$(cat "$two/usercfg.txt")" = old ] || fail "the read-only usercfg.txt changed"
    grep -q '^E:\\nowhere: Cannot open folder E:\\nowhere: ' "$work/err" || fail "stderr: $(cat "$work/err")"
}

# Typed without options, the console program starts the window and the
# prompt comes back; the window is the one double-clicking shows.
case_typed_without_options_opens_window() {
    console_program
    typed
    typed_status_is 0
    find_window "^$first_start\$"
    xdotool windowfocus --sync "$win"
    key "$win" Tab Return
    window_closed "^$first_start\$" 20
    nothing_written_but
}

# As the zip has it: vantrel-setup.com in a folder console below
# vantrel-setup.exe. Typed there without options, it starts the window's
# program from the folder above.
case_typed_in_console_folder_opens_window() {
    console_program
    mkdir "$work/bin/console"
    mv "$work/bin/vantrel-setup.com" "$work/bin/console/"
    typed_in='bin\console'
    typed --version
    typed_status_is 0
    [ "$(head -1 "$work/out")" = "vantrel-setup $(sed -n 's/^project(vantrel-setup VERSION \([0-9.]*\).*/\1/p' \
        "$(dirname "${BASH_SOURCE[0]}")/../../CMakeLists.txt")" ] || fail "--version said: $(cat "$work/out")"
    typed
    typed_status_is 0
    find_window "^$first_start\$"
    xdotool windowfocus --sync "$win"
    key "$win" Tab Return
    window_closed "^$first_start\$" 20
    nothing_written_but
}

# A card folder named beyond ASCII (accents, CJK, a blank), typed in Command
# Prompt: both files written there, the line naming it as typed.
case_typed_folder_beyond_ascii() {
    local before expected name='Karte Äö 日本'
    console_program
    mkdir "$card/$name"
    as_user "$card/$name"
    now before
    LC_ALL=C.UTF-8 typed --write --color Vivid "E:\\$name"
    typed_status_is 0
    typed_out_is "E:\\$name: 1296p@30, Enable, Super Fine, 50Hz, Vivid"
    card=$card/$name
    selection_file expected "0 1 1 0 0"
    config_is_since "$before" "$expected"
    bytes_are "Save Config.txt" "$expected"
    entries_are "Save Config.txt" usercfg.txt
}

# A full card, as loop-recording cameras keep theirs: a small tmpfs, which
# Wine sees through its Z: drive. Both old files stay byte for byte and
# nothing else is left on it.
mounted=
unmount_card() {
    [ -z "$mounted" ] || umount "$mounted" 2>/dev/null || umount -l "$mounted" 2>/dev/null || true
}
case_full_card_keeps_old_files() {
    [ "$(id -u)" -eq 0 ] || skip "mounting the card needs root"
    on_exit unmount_card
    mount -t tmpfs -o size=256k tmpfs "$card"
    mounted=$card
    put "Save Config.txt" "$picked"
    put usercfg.txt 'old camera settings'
    head -c 1M /dev/zero >"$card/video.mp4" 2>/dev/null && fail "the card took 1 MiB"
    expected_box="Cannot write usercfg.txt: There is not enough space on the disk.
Cannot write Save Config.txt: There is not enough space on the disk.
Neither file was changed: the camera keeps its old settings.
The card is full: delete a video or other files on it, then press Create configuration file again."
    enter_is_refused "$loaded"
    bytes_are usercfg.txt 'old camera settings'
    bytes_are "Save Config.txt" "$picked"
    entries_are "Save Config.txt" usercfg.txt video.mp4
    exit_by_keys
    entries_are "Save Config.txt" usercfg.txt video.mp4
}

# ---- Another program holds a file open -------------------------------------
# hold-open.exe (hold-open.cpp, built beside the program) holds usercfg.txt
# open on the card as a virus scanner or an editor does: for reading,
# sharing reading and writing but not delete access, for the milliseconds
# given. Started once the window is up, and waited for until it holds.

holder=
hold_usercfg() {
    local hold_open
    hold_open=$(dirname "$program")/../tests/windows/hold-open.exe
    [ -f "$hold_open" ] || fail "no $hold_open (make windows builds it)"
    (cd "$card" && exec wine "$hold_open" usercfg.txt "$1" >"$scratch/holder" 2>>"$work/stderr") &
    holder=$!
    pids+=("$holder")
    wait_until 30 grep -q '^held' "$scratch/holder" || fail "hold-open.exe did not open usercfg.txt"
}
holding() { ! grep -q '^let go' "$scratch/holder"; }

# Milliseconds since the epoch, without starting a process.
now_ms() { printf -v "$1" '%s' "$((${EPOCHREALTIME//[!0-9]/} / 1000))"; }

# Held for 1.5 s from just before Return: the write waits for it, and the
# window closes with both files new.
case_brief_hold_costs_nothing() {
    local before
    put usercfg.txt 'old camera settings'
    now before
    start
    focus_window "^$first_start\$"
    main=$win
    hold_usercfg 1500
    key "$main" Return
    holding || fail "the hold ended before Return"
    ended
    config_is_since "$before" "$defaults"
    bytes_are "Save Config.txt" "$defaults"
    entries_are "Save Config.txt" usercfg.txt
}

# Held for 25 s: the box comes within 10 s, but only once the write has
# waited its two seconds for the holder, and says so; usercfg.txt keeps its old bytes, Save Config.txt is written and
# the window stays open. Once the holder has let go, Return writes both.
case_long_hold_is_named() {
    local before pressed shown
    put usercfg.txt 'old camera settings'
    start
    focus_window "^$first_start\$"
    main=$win
    hold_usercfg 25000
    now_ms pressed
    key "$main" Return
    error_box
    now_ms shown
    expected_box="Cannot write usercfg.txt: it is open in another program.
$configuration_kept
Close the program that has the file open, then press Create configuration file again."
    error_box_shown
    [ $((shown - pressed)) -ge 2000 ] || fail "the box came after $((shown - pressed)) ms, without waiting"
    [ $((shown - pressed)) -le 10000 ] || fail "the box came after $((shown - pressed)) ms"
    key "$win" Return
    window_closed "$box_title" 20
    app_ended && fail "the program ended"
    bytes_are usercfg.txt 'old camera settings'
    bytes_are "Save Config.txt" "$defaults"
    entries_are "Save Config.txt" usercfg.txt
    holding || fail "the hold ended before the box"
    kill "$holder"
    wait "$holder" 2>/dev/null || true
    now before
    key "$main" Return
    ended
    config_is_since "$before" "$defaults"
    entries_are "Save Config.txt" usercfg.txt
}

# ---- Started elsewhere than on the card -------------------------------------
# The card is E:, a removable drive. Started in a folder of a fixed disk that
# holds none of the camera's files, the program first asks for the card's
# folder; where the dialog opened is seen by where Enter, then Enter in the
# window, writes the files.

question="^Choose the camera card's folder\$"

# The program starts in a plain folder on C:, as in a download folder, and
# the card in the reader looks like one: it holds DCIM.
on_c_drive() {
    wine_up
    start_in=$WINEPREFIX/drive_c/Downloads
    mkdir "$start_in" "$card/DCIM"
}

# The dialog opens on the card with its path in the name box: Enter chooses
# it, and the window then writes both files there.
case_card_chosen_at_start() {
    local before
    on_c_drive
    now before
    start
    focus_window "$question"
    keys Return
    focus_window "^$first_start\$"
    keys Return
    ended
    config_is_since "$before" "$defaults"
    bytes_are "Save Config.txt" "$defaults"
    entries_are "Save Config.txt" usercfg.txt DCIM
    written_in "$card"
}

# Escape in the dialog: the program ends without a window, and nothing is
# written anywhere.
case_question_cancelled() {
    on_c_drive
    start
    focus_window "$question"
    keys Escape
    ended
    entries_are DCIM
    nothing_written_but
}

# Started on the card (the removable drive's root, without DCIM), the
# program asks nothing: the window shows the saved choices, and Enter
# writes them there.
case_started_on_card() {
    put "Save Config.txt" "$picked"
    start
    focus_window "^$loaded\$"
    keys Return
    ended
    bytes_are "Save Config.txt" "$picked"
    written_in "$card"
}

# Started in a folder of C: that only our own two files make look like a
# card (a download folder they were once written into by mistake): the
# folder question comes, not the window; Escape there writes nothing.
case_our_files_on_c_drive_make_no_card() {
    on_c_drive
    # The checks of the card's files look at the folder started in.
    card=$start_in
    put "Save Config.txt" "$picked"
    put usercfg.txt 'old camera settings'
    start
    focus_window "$question"
    no_window "^$loaded\$" || fail "the window was shown"
    keys Escape
    ended
    bytes_are usercfg.txt 'old camera settings'
    bytes_are "Save Config.txt" "$picked"
}

# A folder chosen that does not look like a card (C:\Downloads, typed into
# the dialog): the page's question, read as a screen reader reads it. Enter
# takes its default, "Choose another folder": the folder dialog again.
# Chosen again and taken with "Use this folder anyway" (Alt+U), the window
# opens and Enter writes both files there.
not_a_card="This does not look like the camera's card"
choose_downloads() {
    focus_window "$question"
    keys ctrl+a
    xdotool type --delay 20 'C:\Downloads'
    keys Return
    focus_window "^$not_a_card\$"
}
case_chosen_folder_not_a_card_is_questioned() {
    local probe=${VANTREL_WINDOWS_SCREENREADER:-} said
    [ -f "$probe" ] || fail "no screenreader.exe at '$probe' (make windows builds it)"
    on_c_drive
    start
    choose_downloads
    said=$(timeout 60 wine "$probe" --dialog "$not_a_card" 2>>"$work/stderr" | tr -d '\r')
    for line in "$not_a_card" 'C:\Downloads' \
        'The folder holds no DCIM folder and is not the root folder of a removable drive. The camera reads its settings only from the root folder of its card.' \
        '&Use this folder anyway' '&Choose another folder'; do
        grep -qxF -- "$line" <<<"$said" || fail "the question lacks '$line': $said"
    done
    keys Return
    choose_downloads
    keys alt+u
    focus_window "^$first_start\$"
    keys Return
    ended
    written_in "$start_in"
}

# A folder the user may not enter, typed into the dialog: the error box, then
# the dialog again at its parent, the card, whose path is in the name box:
# Enter chooses the card, and the files are written there.
case_folder_cannot_be_entered() {
    bin_copy program
    run_as_user "$card"
    on_c_drive
    mkdir -m 0 "$card/LOCKED"
    start
    focus_window "$question"
    keys End
    xdotool type --delay 20 'LOCKED'
    keys Return
    error_box
    key "$win" Return
    focus_window "$question"
    keys Return
    focus_window "^$first_start\$"
    keys Return
    ended
    entries_are "Save Config.txt" usercfg.txt DCIM LOCKED
    written_in "$card"
}

# ---- DLLs planted beside the program --------------------------------------
# Stand-ins (tests/windows/planted, built with the program) named as the
# system DLLs the program loads while it runs, each leaving a mark NAME.ran
# beside itself in whatever process loads it. Wine is told to load a DLL of
# these names from the folders Windows searches before its own copy, as
# Windows does for a DLL that is not one of its Known DLLs. The program must
# do its work, and no stand-in may leave a mark.

planted=(uxtheme.dll version.dll msimg32.dll propsys.dll windowscodecs.dll explorerframe.dll actxprxy.dll
    dwmapi.dll cryptbase.dll comctl32.dll compstui.dll winspool.drv)

# plant FOLDER...: a stand-in of each name into each folder, and each one
# loaded once by its path, so that a stand-in that leaves no mark cannot
# pass a case; the marks it left go again.
plant() {
    local built=${VANTREL_PLANTED_DLLS:-} folder name names paths=()
    [ -f "$built/loadplanted.exe" ] || fail "no stand-in DLLs in '$built' (make windows builds them)"
    wine_up
    # Wine's names: without ".dll", others whole.
    printf -v names '%s,' "${planted[@]%.dll}"
    export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;${names%,}=n,b"
    for folder in "$@"; do
        for name in "${planted[@]}"; do
            cp "$built/$name" "$folder/"
            # Wine's Z: is the root of the Linux file system.
            paths+=("Z:${folder//\//\\}\\$name")
        done
    done
    wine "$built/loadplanted.exe" "${paths[@]}" 2>>"$work/stderr" || fail "the stand-ins could not all be loaded"
    for folder in "$@"; do
        for name in "${planted[@]}"; do
            [ -s "$folder/$name.ran" ] || fail "the stand-in $name left no mark when loaded"
            rm "$folder/$name.ran"
        done
    done
}

# No stand-in left a mark: each mark found is named with the programs that
# loaded it.
no_planted_dll_ran() {
    local marks mark
    marks=$(find "$work" -name '*.ran') || fail "cannot look for marks"
    [ -z "$marks" ] || fail "planted DLLs ran: $(for mark in $marks; do printf '%s in %s; ' "${mark#"$work"/}" "$(paste -sd, "$mark")"; done)"
}

# program_into FOLDER: the program runs from a copy of it in FOLDER.
program_into() {
    cp "$program" "$1/"
    program=$1/${program##*/}
}

# Enter in the window writes the defaults on the card and nowhere else, and
# no stand-in ran.
written_without_planted_dlls() {
    focus_window "^$first_start\$"
    keys Return
    ended
    bytes_are "Save Config.txt" "$defaults"
    written_in "$card"
    no_planted_dll_ran
}

# The program copied onto the card and started there: the card is both the
# program's folder and the folder it starts in.
case_planted_dlls_on_card() {
    program_into "$card"
    plant "$card"
    start
    written_without_planted_dlls
}

# The program in Downloads, started there, the card chosen in the folder
# question: stand-ins beside it and on the card, the folder it ends up in.
case_planted_dlls_downloads_then_card() {
    on_c_drive
    program_into "$start_in"
    plant "$start_in" "$card"
    start
    focus_window "$question"
    keys Return
    written_without_planted_dlls
}

# ---- Keyboard cases ---------------------------------------------------------
# The rows of keyboard.cases, which the Linux program runs too, and a row
# of the Windows program's own, in the same form.
keyboard_rows+=(
    # Enter in the date-and-time box and on a radio button does nothing: the
    # keys after them still check the next frame size and write it.
    "enter-off-a-button | - | Tab*3 Return Tab Return Down shift+Tab*4 Return | 3 0 1 0 0"
)

keyboard_case() {
    keyboard_row "$1"
    keyboard_card
    start
    if [ "$row_before" = - ]; then focus_window "^$first_start\$"; else focus_window "^$loaded\$"; fi
    keys "${row_keys[@]}"
    ended
    keyboard_written
}

# ---- Running one case -------------------------------------------------------

case ${1:-} in
--make-prefix)
    case_name=wine-prefix
    need wineboot wineserver
    [ ! -e "$2" ] || rm -rf "$2"
    make_work windows-prefix
    wine_environment "$2"
    make_wine_prefix
    wine_card_reader
    echo "made the Wine prefix $2"
    exit 0
    ;;
--remove-prefix)
    rm -rf "$2"
    exit 0
    ;;
esac
set_up() {
    program=$(realpath "$1")
    template=${2:-}
    [ -f "$program" ] || fail "no $program (make windows builds it)"
    need Xvfb xdotool wine wineserver

    make_work windows-e2e
    card=$work/card
    mkdir "$card"
    touch "$work/mark"
}

run_cases all_cases set_up run_case "CASE PROGRAM.exe [PREFIX]" "$@"
