#!/bin/bash
# The Windows program end to end: vantrel-setup.exe under Wine, in a Wine
# prefix and an Xvfb of its own, started in a fresh card folder for each
# case and driven with xdotool as a user would: the keyboard as the
# platform's dialog manager has it, and the files' bytes. Every wait is bounded and on a condition;
# every process started here is ended by its id, the Wine server by its
# prefix.
#   windows-e2e.sh PROGRAM.exe
#   windows-e2e.sh PROGRAM.exe --screenshots DIR
#                      instead of the cases, pictures of the window at 96 and
#                      192 DPI (set in Wine's registry): DIR/windows.png and
#                      DIR/windows@2x.png
set -Eeuo pipefail
program=$(realpath "$1")
screenshots=
[ "${2:-}" != --screenshots ] || screenshots=$(realpath "$3")

work=$(mktemp -d /tmp/vantrel-windows-e2e.XXXXXX)
pids=()
mounted=
cleanup() {
    local status=$?
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    # The wine server of this prefix only (WINEPREFIX is set).
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    [ -z "$mounted" ] || umount "$mounted" 2>/dev/null || umount -l "$mounted" 2>/dev/null || true
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

case_name=start
fail() {
    echo "FAIL [windows-e2e $case_name]: $*" >&2
    if [ -s "$work/stderr" ]; then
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

mkdir "$work/home"
export HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all
unset WAYLAND_DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
# No .NET, no HTML engine (Wine would offer to download them), no menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="

# Room for the window at 192 DPI too, when pictures are taken.
screen=1280x1024x24
[ -z "$screenshots" ] || screen=2400x1600x24
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
wait_until 100 test -s "$work/display" || fail "Xvfb did not start"
DISPLAY=":$(cat "$work/display")"
export DISPLAY

wineboot -i >"$work/wineboot.log" 2>&1 &
pids+=($!)
wait "${pids[-1]}" || { cat "$work/wineboot.log" >&2; fail "wineboot could not make the prefix"; }
# The card folders are on a removable drive, as a card in a reader is, so
# the program asks for no other folder: D: is this run's folder, typed
# removable ("floppy"). Wine's drive list is read when its server starts.
ln -s "$work" "$WINEPREFIX/dosdevices/d:"
wine reg add 'HKLM\Software\Wine\Drives' /v d: /d floppy /f >/dev/null 2>&1
wineserver -k
wineserver -w

# Bytes as od shows them, so that CR LF and the missing last line break count.
bytes_are() {
    [ -f "$card/$1" ] || fail "$1 was not written"
    [ "$(od -An -c <"$card/$1")" = "$(printf '%b' "$2" | od -An -c)" ] || fail "$1 holds $(od -An -c <"$card/$1")"
}
alive() { kill -0 "$app_pid" 2>/dev/null; }
not_alive() { ! alive; }

# Starts the program in a fresh card folder, with a saved selections file
# of $1's bytes unless $1 is empty, and waits for its window captioned $2.
start() {
    case_name=$3
    card=$(mktemp -d "$work/card.XXXXXX")
    [ -z "$1" ] || printf '%b' "$1" >"$card/Save Config.txt"
    run_in_card
    focus_window "^$2\$"
}
# The program in the card folder, its stderr kept for a failure.
run_in_card() {
    (cd "$card" && exec wine "$program" 2>>"$work/stderr") &
    app_pid=$!
    pids+=("$app_pid")
}
# Finds the visible window whose title matches $1 (a pattern), sets $window
# and gives it the focus, ready for keys.
focus_window() {
    window=$(timeout 60 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] || fail "no window named /$1/"
    refocus
}
refocus() {
    xdotool windowfocus --sync "$window"
    wait_until 50 focused || fail "window /$window/ did not get the focus"
    # Wine activates the window on its own message queue: keys before that are lost.
    sleep 0.5
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
keys() {
    local key
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.2 # the dialog manager's keys go through Wine's message queue one by one
    done
}
ended() {
    wait_until 200 not_alive || fail "the program did not end"
    local status=0
    wait "$app_pid" || status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
}

designed='ZLQ-417M Vantrel Setup Ver1\.0'

if [ -n "$screenshots" ]; then
    for dpi in 96 192; do
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
        wineserver -w
        start "" "$designed" "screenshot-$dpi"
        sleep 1.5 # the first tick of the date-and-time display
        name=windows.png
        [ "$dpi" -eq 96 ] || name=windows@2x.png
        import -window "$window" "$screenshots/$name"
        echo "wrote $screenshots/$name"
        kill "$app_pid"
        wait "$app_pid" 2>/dev/null || true
    done
    exit 0
fi
loaded='Vantrel Setup Ver1\.0'
defaults='VideoSize=0\r\nColor=0\r\nTimeStamp=1\r\nVideoQuality=0\r\nFlicker=0'
picked='VideoSize=3\r\nColor=2\r\nTimeStamp=3\r\nVideoQuality=1\r\nFlicker=1'

# The focus starts on "Create configuration file": Enter presses it.
before=$(date '+%Y/%m/%d-%H:%M:%S')
start "" "$designed" enter-writes-defaults
keys Return
ended
bytes_are "Save Config.txt" "$defaults"
after=$(date '+%Y/%m/%d-%H:%M:%S')
stamp=$(sed -n 's/^DateTime=\(.*\)\r$/\1/p' "$card/usercfg.txt")
[[ ! "$stamp" < "$before" && ! "$stamp" > "$after" ]] || fail "DateTime $stamp not between $before and $after"
bytes_are usercfg.txt "VideoSize=0\r\nVideoQuality=0\r\nRecordWithAudio=0\r\nEV=6 \r\nVideoClipTime=5\r\nColor=0\r\nAutoPowerOff=1\r\nFlicker=0\r\nTimeStamp=1\r\nMotionSensitivity=3\r\nTimeStampLogoTXT=Logo\r\nDateTime=$stamp\r\ndelete=1"
[ "$(ls -A "$card" | wc -l)" -eq 2 ] || fail "more than the two files: $(ls -A "$card")"
echo "PASS [windows-e2e enter-writes-defaults]"

# The keyboard cases both programs run (tests/e2e/keyboard.cases): the
# saved choices at start, the keys, the Save Config.txt written.
selection_file() {
    local codes
    read -ra codes <<<"$1"
    printf 'VideoSize=%s\\r\\nColor=%s\\r\\nTimeStamp=%s\\r\\nVideoQuality=%s\\r\\nFlicker=%s' "${codes[@]}"
}
trim() {
    local text=$1
    text=${text#"${text%%[![:space:]]*}"}
    echo "${text%"${text##*[![:space:]]}"}"
}
while IFS='|' read -r name before typed written; do
    [[ -z "$name" || "$name" == \#* ]] && continue
    name=$(trim "$name") before=$(trim "$before") written=$(trim "$written")
    if [ "$before" = - ]; then
        start "" "$designed" "keys.$name"
    else
        start "$(selection_file "$before")" "$loaded" "keys.$name"
    fi
    read -ra tokens <<<"$typed"
    for token in "${tokens[@]}"; do
        if [[ "$token" == *\** ]]; then
            for _ in $(seq "${token#*\*}"); do keys "${token%\**}"; done
        else
            keys "$token"
        fi
    done
    ended
    if [ "$written" = - ]; then
        [ ! -e "$card/usercfg.txt" ] || fail "usercfg.txt was written"
    else
        bytes_are "Save Config.txt" "$(selection_file "$written")"
    fi
    echo "PASS [windows-e2e keys.$name]"
done <"$(dirname "$0")/../tests/e2e/keyboard.cases"

# Enter in the date-and-time box and on a radio button does nothing; Tab
# stops at the group's checked button, Down checks the next one, Shift+Tab
# goes back to "Create configuration file".
start "" "$designed" keys-in-a-group
keys Tab Tab Tab Return Tab Return
sleep 0.5
alive || fail "Enter off a button ended the program"
[ -z "$(ls -A "$card")" ] || fail "Enter off a button wrote $(ls -A "$card")"
keys Down shift+Tab shift+Tab shift+Tab shift+Tab Return
ended
bytes_are "Save Config.txt" 'VideoSize=3\r\nColor=0\r\nTimeStamp=1\r\nVideoQuality=0\r\nFlicker=0'
echo "PASS [windows-e2e keys-in-a-group]"

# A short saved file: the error box first, titled with the program's name;
# then the window with the design caption and what the file gave up to its
# end (its first line); Enter writes that.
case_name=short-file-is-reported
card=$(mktemp -d "$work/card.XXXXXX")
printf '%b' 'VideoSize=2\r\nColor=1' >"$card/Save Config.txt"
run_in_card
focus_window '^Vantrel-setup$'
keys Return
focus_window "^$designed\$"
keys Return
ended
bytes_are "Save Config.txt" 'VideoSize=2\r\nColor=0\r\nTimeStamp=1\r\nVideoQuality=0\r\nFlicker=0'
echo "PASS [windows-e2e short-file-is-reported]"

# Starts the program in the card folder the caller prepared, waits for its
# window captioned $1, presses Enter and expects the error box; once it is
# closed the window stays open.
enter_is_refused() {
    run_in_card
    focus_window "^$1\$"
    main=$window
    keys Return
    focus_window '^Vantrel-setup$'
    keys Return
    wait_until 50 no_box || fail "the error box stayed"
    alive || fail "the program ended"
}
no_box() { ! xdotool search --onlyvisible --name '^Vantrel-setup$' >/dev/null 2>&1; }

# Exit by the keyboard: the focus is back on "Create configuration file".
exit_by_keys() {
    window=$main
    refocus
    keys Tab Return
    ended
}

entries_are() {
    [ "$(ls -A "$card" | sort | tr '\n' '|')" = "$1" ] || fail "the card holds $(ls -A "$card" | tr '\n' '|')"
}

# A file that cannot be written (a folder of that name): the error box, and
# the window stays open with nothing else changed; Exit then writes nothing.
case_name=failed-write-keeps-window-open
card=$(mktemp -d "$work/card.XXXXXX")
mkdir "$card/usercfg.txt"
enter_is_refused "$designed"
[ -d "$card/usercfg.txt" ] || fail "the folder usercfg.txt was replaced"
bytes_are "Save Config.txt" "$defaults"
rm "$card/Save Config.txt"
exit_by_keys
entries_are 'usercfg.txt|'
echo "PASS [windows-e2e failed-write-keeps-window-open]"

# A read-only usercfg.txt is kept byte for byte; the other file is written.
case_name=read-only-usercfg-is-kept
card=$(mktemp -d "$work/card.XXXXXX")
printf '%s' 'old camera settings' >"$card/usercfg.txt"
chmod 444 "$card/usercfg.txt"
enter_is_refused "$designed"
bytes_are usercfg.txt 'old camera settings'
bytes_are "Save Config.txt" "$defaults"
exit_by_keys
entries_are 'Save Config.txt|usercfg.txt|'
echo "PASS [windows-e2e read-only-usercfg-is-kept]"

# A full card, as loop-recording cameras keep theirs: a small tmpfs, which
# Wine sees through its Z: drive. Both old files stay byte for byte and
# nothing else is left on it. Mounting needs root.
case_name=full-card-keeps-old-files
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP [windows-e2e $case_name]: mounting the card needs root"
    exit 0
fi
card=$(mktemp -d "$work/card.XXXXXX")
mount -t tmpfs -o size=256k tmpfs "$card"
mounted=$card
printf '%b' "$picked" >"$card/Save Config.txt"
printf '%s' 'old camera settings' >"$card/usercfg.txt"
head -c 1M /dev/zero >"$card/video.mp4" 2>/dev/null && fail "the card took 1 MiB"
enter_is_refused "$loaded"
bytes_are usercfg.txt 'old camera settings'
bytes_are "Save Config.txt" "$picked"
entries_are 'Save Config.txt|usercfg.txt|video.mp4|'
exit_by_keys
entries_are 'Save Config.txt|usercfg.txt|video.mp4|'
echo "PASS [windows-e2e full-card-keeps-old-files]"
