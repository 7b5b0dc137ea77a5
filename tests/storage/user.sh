# What the user does on the card, and what the card holds before: the
# program under Xvfb, driven by the keyboard. Sourced by card.sh; runs on the
# host for a card mounted there, and in user-mode Linux for one mounted there.

# ---- The program under Xvfb ---------------------------------------------------

# Root is not bound by file permissions, so the program runs as nobody, as a
# user's would; the card is mounted for nobody.
start() {
    start_program "$card" setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home" "$program"
}

# Exit by the keyboard, as no place on the screen needs knowing: the focus
# is back on "Create configuration file" once the error box is gone, and
# Tab moves it to "Exit".
exit_button() { key "$1" Tab space; }

# ---- What the card holds ---------------------------------------------------

# The same choices as an editor saves them, so that the rewrite shows.
old_saved='VideoSize=0\nColor=0\nTimeStamp=1\nVideoQuality=0\nFlicker=0\n'
old_config='the camera'"'"'s old settings\r\n'
# The picked choices, as an editor saves them; "Create configuration file"
# writes them back with CR LF ($picked).
old_choices='VideoSize=3\nColor=2\nTimeStamp=3\nVideoQuality=1\nFlicker=1\n'

# The files as the utility wrote them on an earlier day, of the defaults: of
# the sizes it writes (203 and 60 bytes), so that on exFAT it overwrites
# them in place. The user then changes a choice ($flicker_changed).
written_config='VideoSize=0\r\nVideoQuality=0\r\nRecordWithAudio=0\r\nEV=6 \r\nVideoClipTime=5\r\nColor=0\r\nAutoPowerOff=1\r\nFlicker=0\r\nTimeStamp=1\r\nMotionSensitivity=3\r\nTimeStampLogoTXT=Logo\r\nDateTime=2016/06/05-09:07:03\r\ndelete=1'
written_saved=$defaults
flicker_changed='VideoSize=0\r\nColor=0\r\nTimeStamp=1\r\nVideoQuality=0\r\nFlicker=1'

# Fills the mounted card with a video until the file system refuses.
fill_card() {
    local err
    err=$(head -c 1G /dev/zero 2>&1 >"$card/video.mp4") && fail "the card took 1 GiB"
    [[ "$err" == *"No space left on device"* ]] || fail "filling the card: $err"
}

# ---- What the user does -------------------------------------------------------

writes_both() {
    local before
    now before
    start
    main_window
    key "$win" Return
    ended
    config_is_since "$before" "$defaults"
    bytes_are "Save Config.txt" "$defaults"
    entries_are usercfg.txt "Save Config.txt"
}

# Enter is refused: the error box comes, is closed, and the window stays
# open with usercfg.txt as it was. Leaves the window's id in $win. (The
# box's text cannot be read here without the accessibility stack:
# QMessageBox copies it only on Windows.)
enter_is_refused() {
    enter_shows_error_box
    bytes_are usercfg.txt "$old_config"
}

# Nothing fits: both files are reported, the old ones stay whole and the
# window stays open; once there is room the same window writes both.
full_then_freed() {
    local before
    enter_is_refused
    bytes_are "Save Config.txt" "$old_saved"
    entries_are usercfg.txt "Save Config.txt" video.mp4
    rm "$card/video.mp4"
    now before
    key "$win" Return
    ended
    config_is_since "$before" "$defaults"
    bytes_are "Save Config.txt" "$defaults"
    entries_are usercfg.txt "Save Config.txt"
}

# A card whose lock switch is on (mounted read-only): both files reported,
# the old ones kept, the window open until the user leaves.
nothing_written() {
    enter_is_refused
    bytes_are "Save Config.txt" "$old_saved"
    entries_are usercfg.txt "Save Config.txt"
    exit_button "$win"
    ended
}

# A card that does not keep what it is given: both files are refused, the
# old ones stay, and the window stays open until the user leaves.
nothing_kept() {
    enter_is_refused
    bytes_are "Save Config.txt" "$old_saved"
    entries_are usercfg.txt "Save Config.txt" video.mp4
    exit_button "$win"
    ended
}

# A card that keeps nothing of files overwritten in place: both are refused,
# read back as they were, and the window stays open until the user leaves.
# Their time stamps, set back first (in the system's cache: the card keeps
# nothing), show that they were written over, and back.
nothing_kept_in_place() {
    local name
    touch -d '2016-06-05 09:07:03' "$card/usercfg.txt" "$card/Save Config.txt"
    enter_shows_error_box
    bytes_are usercfg.txt "$written_config"
    bytes_are "Save Config.txt" "$written_saved"
    for name in usercfg.txt "Save Config.txt"; do
        [ "$(date -r "$card/$name" +%Y)" != 2016 ] || fail "$name was not written in place"
    done
    entries_are usercfg.txt "Save Config.txt"
    exit_button "$win"
    ended
}

# A usercfg.txt the user made read-only is kept; the other file is written.
read_only_usercfg_kept() {
    enter_is_refused
    bytes_are "Save Config.txt" "$defaults"
    entries_are usercfg.txt "Save Config.txt"
    exit_button "$win"
    ended
}

# One press of a command on a card that logs every write. The log gets a
# mark before the program starts and one once its window is gone; the host
# then checks every state a pull could have left (after_vfat-logged).
create_once() {
    case $before in
    old-choices | crowded | dcim) pressed_once "$picked" Return ;;
    *) pressed_once "$defaults" Return ;;
    esac
}

# The light frequency changed (Shift+Tab to its checked button, Down to the
# other, back to "Create configuration file"), then the files written.
create_changed_once() { pressed_once "$flicker_changed" shift+Tab Down shift+Tab*8 space; }

# Tab goes from "Create configuration file" to "Exit", then to "Default setting".
default_once() { pressed_once "$defaults" Tab Tab space; }

# pressed_once SAVED KEY...: the keys pressed in the window (KEY*N: N
# presses) write SAVED.
pressed_once() {
    local saved=$1 since
    shift
    # What mounting wrote goes to the card and is flushed first: a mark lands
    # in the log after the writes flushed before it.
    sync
    sync "$device"
    mark write
    now since
    start
    main_window
    key "$win" "$1"
    shift
    [ $# -eq 0 ] || keys "$@"
    ended
    # No flush before this mark: what is on the card for certain is what was
    # flushed by now, and a flush from here would also write out whatever
    # the program left to the kernel. Writes not yet flushed follow the mark.
    mark gone
    config_is_since "$since" "$saved"
    bytes_are "Save Config.txt" "$saved"
}
mark() { dmsetup message card 0 mark "$1"; }

# The same write typed instead of pressed: vantrel-setup --write . in the
# card's folder (named: a card without DCIM on a drive that is not
# removable is taken only so), without a display; it writes the card's
# saved choices, as "Create configuration file" does, and says so in one
# line naming the card's folder.
written_once() {
    local saved=$defaults since status=0
    [ "$before" != old-choices ] || saved=$picked
    sync
    sync "$device"
    mark write
    now since
    (cd "$card" && exec timeout 60 env -u DISPLAY setpriv --reuid=65534 --regid=65534 --clear-groups \
        env HOME="$home" "$program" --write .) >"$scratch/out" 2>>"$work/stderr" || status=$?
    [ "$status" -eq 0 ] || fail "--write: exit status $status"
    mark gone
    config_is_since "$since" "$saved"
    bytes_are "Save Config.txt" "$saved"
    [ "$(<"$scratch/out")" = "$card: 720p@60, Disable, Fine, 60Hz, Pale" ] || fail "--write said: $(<"$scratch/out")"
}

# A damaged card can show a Save Config.txt of gigabytes: here 2 GiB of one
# letter and no line break. The program reads it to its end (one line, so
# the short file's error box), opens its window, and its peak memory stays
# within 1.1 times that of the same start with a short file of one line.
peak_kb=
peak_after_error_box() {
    start
    error_box
    key "$win" Return
    window_closed "$box_title" 20
    main_window
    peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$app_pid/status")
    exit_button "$win"
    ended
    [ -n "$peak_kb" ] || fail "no peak memory read"
}
huge_saved_file_read_bounded() {
    local short
    put "Save Config.txt" 'VideoSize=2'
    peak_after_error_box
    short=$peak_kb
    head -c 2147483648 /dev/zero | tr '\0' V >"$card/Save Config.txt"
    peak_after_error_box
    echo "peak memory: $peak_kb KiB with the 2 GiB file, $short KiB with a short one"
    [ $((peak_kb * 10)) -le $((short * 11)) ] || fail "peak memory $peak_kb KiB with the 2 GiB file, $short KiB with a short one"
    # Read, never written: "Exit" leaves the card as it was.
    [ "$(stat -c %s "$card/Save Config.txt")" -eq 2147483648 ] || fail "Save Config.txt changed"
    entries_are "Save Config.txt"
}
