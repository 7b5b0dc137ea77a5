#!/bin/bash
# The command line: the real program run as a script runs it, without a
# display, in fresh card folders; what it writes compared with the bytes of
# the program's own composer (web-compose), what it prints and its exit
# status checked.
#
#   cli.sh --list                      prints the name of every case
#   cli.sh CASE PROGRAM COMPOSE MANUAL LAUNCHER
#                                      runs one case; COMPOSE is the
#                                      web-compose helper, MANUAL the
#                                      manual page, LAUNCHER the menu
#                                      entry's launcher
set -Eeuo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../lib/lib.sh"

# ---- Helpers ----------------------------------------------------------------

# run [ARG...]: the program in $card without a display, as the user; sets
# status, and out and err to the files with its output.
status=
out=
err=
locale=()
run() {
    out=$work/out err=$work/err status=0
    (cd "$card" && exec timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${run_as[@]}" "${locale[@]}" \
        "$program" "$@") >"$out" 2>"$err" || status=$?
    [ "$status" -ne 124 ] || fail "the program did not end within 30 s"
}

# in_locale VAR=VALUE... COMMAND...: COMMAND with the program run in that
# locale alone (the test's own LANGUAGE, LC_ALL, LC_MESSAGES and LANG unset).
in_locale() {
    locale=(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG)
    while [[ "${1-}" == *=* ]]; do
        locale+=("$1")
        shift
    done
    "$@"
    locale=()
}

status_is() { [ "$status" -eq "$1" ] || fail "exit status $status, not $1; stderr: $(cat "$err")"; }
out_is() { [ "$(cat "$out")" = "$1" ] || fail "stdout is '$(cat "$out")', not '$1'"; }
err_is() { [ "$(cat "$err")" = "$1" ] || fail "stderr is '$(cat "$err")', not '$1'"; }

# written FOLDER BEFORE LINE...: FOLDER holds what the window writes for the
# defaults changed by the line texts, with a DateTime between BEFORE and now,
# byte for byte as the program's composer makes them.
written() {
    local folder=$1 before=$2 after stamp= line
    shift 2
    now after
    while IFS= read -r line; do
        [[ "$line" == DateTime=*$'\r' ]] && stamp=${line#DateTime=} && stamp=${stamp%$'\r'}
    done <"$folder/usercfg.txt" || true
    [[ -n "$stamp" && ! "$stamp" < "$before" && ! "$stamp" > "$after" ]] ||
        fail "${folder##*/}: DateTime '$stamp' not between $before and $after"
    # shellcheck disable=SC2086 # the six fields of the date and time
    "$compose" device ${stamp//[\/:-]/ } "$@" >"$scratch/usercfg.txt"
    "$compose" saved "$@" >"$scratch/saved"
    cmp -s "$scratch/usercfg.txt" "$folder/usercfg.txt" ||
        fail "${folder##*/}: usercfg.txt holds $(shown <"$folder/usercfg.txt"), not $(shown <"$scratch/usercfg.txt")"
    cmp -s "$scratch/saved" "$folder/Save Config.txt" ||
        fail "${folder##*/}: Save Config.txt holds $(shown <"$folder/Save Config.txt"), not $(shown <"$scratch/saved")"
}

# A card folder of its own, with the DCIM folder the camera makes, handed
# to the user.
new_card() {
    mkdir -p "$work/$1/DCIM"
    as_user "$work/$1"
}

# ---- Cases ------------------------------------------------------------------

# Each row: the options, the saved file the card holds before ("-" for
# none), the line texts written over the defaults, and the line printed
# after the card's folder. No folder is named: the card is the working
# folder.
# shellcheck disable=SC2016 # $picked is expanded by the case
write_table='
--video-size 720p@60           | -       | VideoSize=3          | 720p@60, Enable, Super Fine, 50Hz, Natural
--video-size 1080P@30          | -       | VideoSize=1          | 1080p@30, Enable, Super Fine, 50Hz, Natural
--video-size=720p@30           | -       | VideoSize=2          | 720p@30, Enable, Super Fine, 50Hz, Natural
--video-size 1296p@30          | $picked | VideoSize=0 Color=2 TimeStamp=3 VideoQuality=1 Flicker=1 | 1296p@30, Disable, Fine, 60Hz, Pale
--time-stamp Disable           | -       | TimeStamp=3          | 1296p@30, Disable, Super Fine, 50Hz, Natural
--time-stamp " disable"        | -       | TimeStamp=3          | 1296p@30, Disable, Super Fine, 50Hz, Natural
--time-stamp enable            | $picked | VideoSize=3 Color=2 TimeStamp=1 VideoQuality=1 Flicker=1 | 720p@60, Enable, Fine, 60Hz, Pale
--video-quality Fine           | -       | VideoQuality=1       | 1296p@30, Enable, Fine, 50Hz, Natural
--video-quality "super fine"   | $picked | VideoSize=3 Color=2 TimeStamp=3 VideoQuality=0 Flicker=1 | 720p@60, Disable, Super Fine, 60Hz, Pale
--flicker 60hz                 | -       | Flicker=1            | 1296p@30, Enable, Super Fine, 60Hz, Natural
--flicker 50Hz                 | $picked | VideoSize=3 Color=2 TimeStamp=3 VideoQuality=1 Flicker=0 | 720p@60, Disable, Fine, 50Hz, Pale
--color Vivid                  | -       | Color=1              | 1296p@30, Enable, Super Fine, 50Hz, Vivid
--color PALE                   | -       | Color=2              | 1296p@30, Enable, Super Fine, 50Hz, Pale
--color natural                | $picked | VideoSize=3 Color=0 TimeStamp=3 VideoQuality=1 Flicker=1 | 720p@60, Disable, Fine, 60Hz, Natural
--video-size 720p@60 --time-stamp Disable --video-quality Fine --flicker 60Hz --color Pale | - | VideoSize=3 Color=2 TimeStamp=3 VideoQuality=1 Flicker=1 | 720p@60, Disable, Fine, 60Hz, Pale
                               | $picked | VideoSize=3 Color=2 TimeStamp=3 VideoQuality=1 Flicker=1 | 720p@60, Disable, Fine, 60Hz, Pale
                               | -       |                      | 1296p@30, Enable, Super Fine, 50Hz, Natural
--default                      | $picked |                      | 1296p@30, Enable, Super Fine, 50Hz, Natural
--default --color vivid        | $picked | Color=1              | 1296p@30, Enable, Super Fine, 50Hz, Vivid
'

case_options_write_the_composers_bytes() {
    local options saved lines printed before n=0 args
    while IFS='|' read -r options saved lines printed; do
        [ -n "$options$saved" ] || continue
        n=$((n + 1))
        card=$work/card$n
        new_card "card$n"
        saved=${saved//[[:space:]]/}
        [ "$saved" = - ] || put "Save Config.txt" "${saved/\$picked/$picked}"
        eval "args=(--write $options)"
        case_name="options-write-the-composers-bytes: ${args[*]}"
        now before
        run "${args[@]}"
        status_is 0
        # shellcheck disable=SC2086 # the line texts
        written "$card" "$before" $lines
        out_is "$card: ${printed# }"
        err_is ""
    done <<<"$write_table"
}

# The camera's files and the per-folder line are the same in every language
# of the catalogue (po/LINGUAS), asked for as LANGUAGE over another locale
# and as LANG (a locale that need not be installed): each row the same
# saved choices and option, compared with English's, DateTime aside.
case_every_language_writes_the_same_bytes() {
    local language how languages=(en) row
    read -ra row < <(grep -v '^#' "$(dirname "${BASH_SOURCE[0]}")/../../po/LINGUAS")
    languages+=("${row[@]}")
    [ "${#languages[@]}" -gt 1 ] || fail "no language in po/LINGUAS"
    unset LC_ALL LC_MESSAGES LANGUAGE
    for language in "${languages[@]}"; do
        for how in LANGUAGE LANG; do
            card=$work/$language-$how
            new_card "${card##*/}"
            put "Save Config.txt" "$picked"
            case_name="every-language-writes-the-same-bytes: $how=$language"
            if [ "$how" = LANGUAGE ]; then
                LANGUAGE=$language LANG=en_US.UTF-8 run --write --color vivid
            else
                LANG=$language.UTF-8 run --write --color vivid
            fi
            status_is 0
            err_is ""
            out_is "$card: 720p@60, Disable, Fine, 60Hz, Vivid"
            grep -q $'^DateTime=' "$card/usercfg.txt" || fail "usercfg.txt has no DateTime line"
            grep -v $'^DateTime=' "$card/usercfg.txt" >"$card.usercfg"
            [ "$language" = en ] && continue
            cmp -s "$work/en-$how.usercfg" "$card.usercfg" ||
                fail "usercfg.txt holds $(shown <"$card.usercfg"), not English's $(shown <"$work/en-$how.usercfg")"
            cmp -s "$work/en-$how/Save Config.txt" "$card/Save Config.txt" ||
                fail "Save Config.txt holds $(shown <"$card/Save Config.txt"), not English's"
        done
    done
}

# Several folders, named relative to where the program started and
# absolutely: each written with its own saved choices, one line each,
# which names it by its absolute path.
case_several_folders() {
    local before
    card=$work
    new_card one
    new_card two
    put "two/Save Config.txt" "$picked"
    now before
    run --write --flicker 60Hz one "$work/two"
    status_is 0
    written "$work/one" "$before" Flicker=1
    written "$work/two" "$before" VideoSize=3 Color=2 TimeStamp=3 VideoQuality=1 Flicker=1
    out_is "$work/one: 1296p@30, Enable, Super Fine, 60Hz, Natural
$work/two: 720p@60, Disable, Fine, 60Hz, Pale"
}

# A read-only usercfg.txt on the second of three cards: the others written,
# its usercfg.txt kept, the window's text on stderr, exit status 1.
case_read_only_file_fails_its_card_only() {
    local before
    card=$work
    new_card one
    new_card two
    new_card three
    put "two/usercfg.txt" "old"
    chmod a-w "$work/two/usercfg.txt"
    now before
    run --write --color Pale one two three
    status_is 1
    written "$work/one" "$before" Color=2
    written "$work/three" "$before" Color=2
    card=$work/two
    bytes_are usercfg.txt "old"
    out_is "$work/one: 1296p@30, Enable, Super Fine, 50Hz, Pale
$work/three: 1296p@30, Enable, Super Fine, 50Hz, Pale"
    err_is "$work/two: Cannot write usercfg.txt: Permission denied.
usercfg.txt was left as it was: the camera keeps its old settings. Save Config.txt was written.
The file is read-only: in the file manager, give yourself Read and Write under Properties > Permissions, or run \
chmod u+w on it, then run the command again."
}

# A full card (a small tmpfs, filled) between two others: exit status 1,
# its old files kept byte for byte, the others written. The tmpfs is mounted
# in a mount namespace of the case's own, which takes it along however the
# case ends.
case_full_card_fails_its_card_only() {
    local before
    [ "$(id -u)" -eq 0 ] || skip "mounting a tmpfs needs root"
    in_own_mounts
    card=$work
    new_card one
    mkdir "$work/full"
    mount -t tmpfs -o size=64k,mode=0777 vantrel-full "$work/full" 2>/dev/null || skip "cannot mount a tmpfs here"
    on_exit unmount_full
    new_card three
    card=$work/full
    put usercfg.txt "old config"
    put "Save Config.txt" "$picked"
    dd if=/dev/zero of="$work/full/filler" bs=4k 2>/dev/null || true
    card=$work
    now before
    run --write one full three
    status_is 1
    written "$work/one" "$before"
    written "$work/three" "$before"
    card=$work/full
    bytes_are usercfg.txt "old config"
    bytes_are "Save Config.txt" "$picked"
    err_is "$work/full: Cannot write usercfg.txt: No space left on device.
Cannot write Save Config.txt: No space left on device.
Neither file was changed: the camera keeps its old settings.
The card is full: delete a video or other files on it, then run the command again."
    out_is "$work/one: 1296p@30, Enable, Super Fine, 50Hz, Natural
$work/three: 1296p@30, Enable, Super Fine, 50Hz, Natural"
}

unmount_full() { umount "$work/full" 2>/dev/null || true; }

# in_own_mounts: runs the case again, whole, in a mount namespace of its
# own (private: nothing mounted there reaches the system's), and ends with
# its status; in that run, goes on. The namespace, and what is mounted in
# it, goes when the run's last process ends, even if it is killed.
in_own_mounts() {
    [ -z "${VANTREL_OWN_MOUNTS:-}" ] || return 0
    local status=0
    need unshare
    VANTREL_OWN_MOUNTS=1 unshare --mount --propagation private "$BASH" "$script" "$case_name" "${script_args[@]}" ||
        status=$?
    exit "$status"
}

# A folder that does not exist, or a file, is named; the others are
# written.
case_missing_folder() {
    card=$work
    new_card one
    put notes.txt "not a folder"
    run --write nowhere one notes.txt
    status_is 1
    [ -s "$work/one/usercfg.txt" ] || fail "one was not written"
    err_is "$work/nowhere: Cannot open folder nowhere: No such file or directory.
$work/notes.txt: Cannot open folder notes.txt: Not a directory."
}

# Folders as a shell hands them over: a file named as a folder fails its
# own card only; after "--" a folder may be named like an option; a name
# that is not UTF-8 (Latin-1's "é", as an old camera or system names it) is
# taken byte for byte.
case_awkward_folder_names() {
    local before latin1=$'caf\xe9'
    card=$work
    new_card one
    new_card --flicker
    new_card "$latin1"
    printf 'a file' >"$work/afile"
    now before
    run --write --color Vivid afile one -- --flicker "$latin1"
    status_is 1
    written "$work/one" "$before" Color=1
    written "$work/--flicker" "$before" Color=1
    written "$work/$latin1" "$before" Color=1
    err_is "$work/afile: Cannot open folder afile: Not a directory."
    out_is "$work/one: 1296p@30, Enable, Super Fine, 50Hz, Vivid
$work/--flicker: 1296p@30, Enable, Super Fine, 50Hz, Vivid
$work/$latin1: 1296p@30, Enable, Super Fine, 50Hz, Vivid"
    [ "$(cat "$work/afile")" = "a file" ] || fail "the file named as a folder changed"
}

# --show: each folder's saved choices in the window's words, nothing
# written; a damaged file named as the window names it, status 1.
case_show() {
    card=$work
    new_card saved
    new_card none
    new_card short
    put "saved/Save Config.txt" "$picked"
    put "short/Save Config.txt" 'VideoSize=2\r\nColor=1\r\nTimeStamp=3'
    touch "$work/mark"
    run --show saved none
    status_is 0
    out_is "$work/saved: 720p@60, Disable, Fine, 60Hz, Pale
$work/none: 1296p@30, Enable, Super Fine, 50Hz, Natural"
    err_is ""
    run --show short
    status_is 1
    out_is "$work/short: 720p@30, Disable, Super Fine, 50Hz, Natural"
    err_is "$work/short: List index out of bounds (3)"
    nothing_written_but
}

# A damaged saved file does not stop --write: named on stderr as the window
# names it, the card is written from what was read, as the window would.
case_damaged_saved_file_is_named() {
    local before
    card=$work/card
    new_card card
    put "Save Config.txt" 'VideoSize=2\r\nColor=1\r\nTimeStamp=3'
    now before
    run --write
    status_is 0
    written "$card" "$before" VideoSize=2 TimeStamp=3
    err_is "$card: List index out of bounds (3)"
}

# A write a pulled card cut short, its new "Save Config.txt" whole under its
# temporary name only: completed first, as the window's start does, so the
# card keeps those choices.
case_interrupted_write_is_completed_first() {
    local before
    card=$work/card
    new_card card
    put ".Save Config.txt.a1B2c3" "$picked"
    now before
    run --write --color Vivid
    status_is 0
    written "$card" "$before" VideoSize=3 Color=1 TimeStamp=3 VideoQuality=1 Flicker=1
    entries_are usercfg.txt "Save Config.txt" DCIM
}

# Without a folder, --write writes the working folder only where it is the
# card: in a folder that only our own two files make look like one (a
# download folder they were once written into), status 2, the folder named,
# nothing written; --show still shows it, and named as "." it is written.
case_write_without_folder_needs_a_card() {
    local before
    card=$work/downloads
    mkdir "$card"
    as_user "$card"
    put usercfg.txt "old"
    put "Save Config.txt" "$picked"
    touch "$work/mark"
    run --write --color Vivid
    status_is 2
    err_is "vantrel-setup: the working folder $card does not look like the camera's card (no DCIM folder, not a removable drive); name the card's folder, or \".\" to write here anyway
Try 'vantrel-setup --help' for more information."
    out_is ""
    nothing_written_but
    run --show
    status_is 0
    out_is "$card: 720p@60, Disable, Fine, 60Hz, Pale"
    now before
    run --write --color Vivid .
    status_is 0
    written "$card" "$before" VideoSize=3 Color=1 TimeStamp=3 VideoQuality=1 Flicker=1
    out_is "$card: 720p@60, Disable, Fine, 60Hz, Vivid"
}

# Usage errors: status 2, the option or value named with those accepted,
# nothing written.
case_usage_errors() {
    local args message
    card=$work/card
    new_card card
    touch "$work/mark"
    while IFS='|' read -r args message; do
        [ -n "$args" ] || continue
        eval "args=($args)"
        case_name="usage-errors: ${args[*]}"
        run "${args[@]}"
        status_is 2
        err_is "vantrel-setup: ${message# }
Try 'vantrel-setup --help' for more information."
        out_is ""
    done <<'TABLE'
--write --video-size 720p        | unknown value '720p' for --video-size; the values are 1296p@30, 720p@60, 1080p@30, 720p@30
--write --time-stamp off         | unknown value 'off' for --time-stamp; the values are Enable, Disable
--write --color                  | --color needs a value: Natural, Vivid, Pale
--write --flicker 50Hz --flicker 60Hz | --flicker is given twice
--writ                           | unknown option '--writ'; the options are --write, --show, --default, --video-size, --time-stamp, --video-quality, --flicker, --color, --help, --version
-w                               | unknown option '-w'; the options are --write, --show, --default, --video-size, --time-stamp, --video-quality, --flicker, --color, --help, --version
--color Pale                     | a setting option needs --write
--show --default                 | --default needs --write
--write --show                   | --write and --show cannot be given together
--write=yes                      | --write takes no value
card                             | 'card' is given without --write or --show
--write --color=                 | unknown value '' for --color; the values are Natural, Vivid, Pale
--write --video-quality Super Fine | unknown value 'Super' for --video-quality; the values are Super Fine, Fine; put "Super Fine" in quotes
--write --video-quality=super fine | unknown value 'super' for --video-quality; the values are Super Fine, Fine; put "Super Fine" in quotes
TABLE
    nothing_written_but
}

# No display, no option: one line, status 1, no abort and no core.
case_no_display() {
    card=$work/card
    new_card card
    touch "$work/mark"
    run
    status_is 1
    err_is "vantrel-setup: the window needs a display; vantrel-setup --write writes a card without one (see vantrel-setup --help)"
    out_is ""
    nothing_written_but
}

# run_display DISPLAY COMMAND [ARG...]: as run, with DISPLAY set to that
# display (none when empty) and the core size unlimited; the program may
# leave no core.
run_display() {
    local display=()
    [ -z "$1" ] || display=(DISPLAY="$1")
    shift
    out=$work/out err=$work/err status=0
    (cd "$card" && ulimit -c unlimited && exec timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        "${display[@]}" "${run_as[@]}" "$@") >"$out" 2>"$err" || status=$?
    [ "$status" -ne 124 ] || fail "$1 did not end within 30 s"
    [ -z "$(find "$card" -name 'core*' -print -quit)" ] || fail "$1 left a core"
}

# An X display number that no server answers on here.
silent_display() {
    local n
    for n in 93 94 95 96 97; do
        if ! DISPLAY=:$n xdpyinfo >/dev/null 2>&1; then
            echo ":$n"
            return 0
        fi
    done
    skip "every display from :93 to :97 answers"
}

# With DISPLAY naming a display that does not answer (a stale one over
# SSH), the program and the launcher say so on one line and point to
# --write, as without a display (no-display), which the launcher says too:
# status 1, no abort and no core, nothing written.
case_no_usable_display() {
    local silent who display message command
    need xdpyinfo
    silent=$(silent_display)
    card=$work/card
    new_card card
    touch "$work/mark"
    while IFS='|' read -r who display message; do
        [ -n "$who" ] || continue
        who=${who// /} display=${display// /} message=${message# }
        display=${display/SILENT/$silent}
        case_name="no-usable-display: $who ${display:-(none)}"
        command=$program
        [ "$who" = program ] || command=$launcher
        run_display "$display" "$command"
        status_is 1
        err_is "${message//SILENT/$silent}"
        out_is ""
    done <<'TABLE'
program  | SILENT | vantrel-setup: the window cannot reach the display 'SILENT' that DISPLAY names; vantrel-setup --write writes a card without one (see vantrel-setup --help)
launcher |        | vantrel-setup-launcher: the folder dialog needs a display; vantrel-setup --write writes a card without one (see vantrel-setup --help)
launcher | SILENT | vantrel-setup-launcher: the folder dialog cannot reach the display 'SILENT' that DISPLAY names; vantrel-setup --write writes a card without one (see vantrel-setup --help)
TABLE
    nothing_written_but
}

# The launcher's --help and --version: printed without a display (no
# dialog tried), status 0, whatever else is given; anything else refused.
case_launcher_help_and_version() {
    card=$work
    run_display "" "$launcher" --help
    status_is 0
    err_is ""
    [ "$(head -1 "$out")" = "Usage: vantrel-setup-launcher" ] || fail "--help begins: $(head -1 "$out")"
    grep -qF "vantrel-setup --write" "$out" || fail "--help does not point to vantrel-setup --write"
    run_display "" "$launcher" /media/CARD --version
    status_is 0
    [ "$(cat "$out")" = "vantrel-setup-launcher $version
Copyright (c) 2026 The vantrel-setup maintainers
License: MIT <https://opensource.org/licenses/MIT>.
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law." ] || fail "--version said: $(cat "$out")"
    run_display "" "$launcher" /media/CARD
    status_is 2
    err_is "vantrel-setup-launcher: unknown argument '/media/CARD'; the options are --help, --version
Try 'vantrel-setup-launcher --help' for more information."
}

# --help and --version without a display: stdout, status 0, whatever else
# is given; every option of --help is in the manual page.
case_help_and_version() {
    local option
    card=$work
    run --help
    status_is 0
    err_is ""
    [ "$(head -1 "$out")" = "Usage: vantrel-setup" ] || fail "--help begins: $(head -1 "$out")"
    for option in --write --default --show --help --version --video-size --time-stamp --video-quality --flicker --color; do
        grep -qe "^ *$option " "$out" || fail "--help lacks $option"
        grep -qF -e "${option//-/\\-}" "$manual" || fail "the manual page lacks $option"
    done
    grep -qE -- "^  --video-size +1296p@30, 720p@60, 1080p@30, 720p@30 \(default 1296p@30\)$" "$out" ||
        fail "--help lacks the values of --video-size"
    grep -qF -- '--video-quality "Super Fine"' "$out" || fail "--help does not say to quote a value with a blank"
    # shellcheck disable=SC2016 # the help's own $USER
    grep -qxF -- 'Example: vantrel-setup --write --video-size 720p@60 /media/$USER/CARD1 /media/$USER/CARD2' "$out" ||
        fail "--help lacks the example of this system"
    run --write --help --nonsense
    status_is 0
    [ "$(head -1 "$out")" = "Usage: vantrel-setup" ] || fail "--help among others begins: $(head -1 "$out")"
    run --version
    status_is 0
    err_is ""
    [ "$(head -1 "$out")" = "vantrel-setup $version" ] || fail "--version begins: $(head -1 "$out")"
}

# The texts in the language the environment asks for, the option names,
# values and commands in them as they are: German help and usage error. The
# German help's first line is the catalogue's (po/de.po): fails while that
# has none.
case_german() {
    local german english option part
    german=$(translation --first-line de "Usage: vantrel-setup")
    card=$work
    in_locale LC_ALL=C run --help
    english=$(cat "$out")
    in_locale LANG=de_DE.UTF-8 run --help
    status_is 0
    [ "$(head -1 "$out")" = "$german" ] || fail "LANG=de_DE.UTF-8 --help begins: $(head -1 "$out"), not $german"
    [ "$(cat "$out")" != "$english" ] || fail "LANG=de_DE.UTF-8 --help is the English"
    for option in --write --default --show --help --version --video-size --time-stamp --video-quality --flicker --color; do
        grep -qe "^ *$option " "$out" || fail "the German --help lacks $option"
    done
    grep -qE -- "^  --video-size +1296p@30, 720p@60, 1080p@30, 720p@30 .*1296p@30" "$out" ||
        fail "the German --help lacks the values of --video-size"
    in_locale LC_ALL=C run --video-size 999
    english=$(cat "$err")
    in_locale LANG=de_DE.UTF-8 run --video-size 999
    status_is 2
    [ "$(cat "$err")" != "$english" ] || fail "LANG=de_DE.UTF-8: the usage error is the English"
    # The value named in the language's own quotes.
    for part in 999 --video-size "1296p@30, 720p@60, 1080p@30, 720p@30" "vantrel-setup --help"; do
        grep -qF -- "$part" "$err" || fail "the German usage error lacks $part: $(cat "$err")"
    done
}

# Locales that ask for no language the program has, or for English, give
# the English help, byte for byte, never a failure.
case_english_locales() {
    local row english
    card=$work
    in_locale LC_ALL=C run --help
    english=$(cat "$out")
    while IFS= read -r row; do
        [ -n "$row" ] || continue
        # shellcheck disable=SC2086 # the row's assignments, one a word
        in_locale $row run --help
        status_is 0
        [ "$(cat "$out")" = "$english" ] || fail "$row: --help begins $(head -1 "$out")"
    done <<'EOF_ROWS'
LANG=rubbish
LANG=
LANG=de_DE.UTF-8 LC_ALL=C
LANG=de_DE.UTF-8 LC_ALL=POSIX
LANGUAGE=de LANG=C.UTF-8
LANGUAGE=xx:@@:: LANG=
LANGUAGE= LANG=en_US.UTF-8
LANGUAGE=en:de LANG=de_DE.UTF-8
LANG=de_DE.UTF-8 LC_MESSAGES=en_GB.UTF-8
LANG=xx_YY.UTF-8@euro
EOF_ROWS
}

set_up() {
    script_args=("$@")
    program=$1
    compose=$2
    manual=$3
    launcher=$4
    version=$(sed -n 's/^project(vantrel-setup VERSION \([0-9.]*\).*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../../CMakeLists.txt")
    make_work "cli"
    bin_copy program
    bin_copy compose
    bin_copy launcher
    run_as_user
    touch "$work/mark"
}

script=${BASH_SOURCE[0]}
script_args=()
run_cases function_cases set_up function_case "CASE PROGRAM COMPOSE MANUAL LAUNCHER" "$@"
