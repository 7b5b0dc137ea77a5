#!/bin/bash
# The real program on real card file systems: a full tmpfs, a tmpfs with a
# 2 GiB Save Config.txt, an exFAT image
# through exfat-fuse, and FAT32 through the kernel's vfat driver, which the
# host may lack, in user-mode Linux. Each case starts the program under its
# own Xvfb with the card as its working folder and drives it with xdotool.
# Every wait is bounded, every process started here is ended by its id, and
# mounts, loop devices and temp files go whatever happens.
#
#   card.sh list            the case names, one a line (CMake reads them)
#   card.sh CASE PROGRAM    runs one case; 77 when it cannot run here (the
#                           tmpfs and exFAT cases need root; vfat does not)
#   card.sh --guest WORK CASE   inside user-mode Linux (the init of the vfat cases)
set -euo pipefail

# name                    card   card before   what the user does
cases='
tmpfs.full-then-freed     tmpfs  full          full_then_freed
tmpfs.write-protected     tmpfs  read-only-fs  nothing_written
tmpfs.huge-saved-file     bigtmpfs  empty      huge_saved_file_read_bounded
exfat.empty               exfat  empty         writes_both
exfat.full-then-freed     exfat  full          full_then_freed
vfat.empty                vfat   empty         writes_both
vfat.full-then-freed      vfat   full          full_then_freed
vfat.read-only-usercfg    vfat   read-only     read_only_usercfg_kept
'

skip() { echo "SKIP [$case_name]: $*"; exit 77; }
fail() {
    echo "FAIL [$case_name]: $*" >&2
    [ -z "${result:-}" ] || [ -s "$result" ] || echo "$*" >"$result"
    exit 1
}

# ---- The program under Xvfb ---------------------------------------------------

pids=()
end_processes() {
    local pid
    for pid in "${pids[@]}"; do kill -- "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    pids=()
}

# Waits and polls without starting processes: in user-mode Linux each start
# costs a good part of a second. open_nap FOLDER makes its FIFO there.
nap_fd=
open_nap() {
    mkfifo "$1/nap"
    exec {nap_fd}<>"$1/nap"
}
nap() { read -rt "$1" -u "$nap_fd" || true; }

# Runs the command until it succeeds, for at most SECONDS and never past the
# case's own deadline, which ends it before CTest would kill it uncleaned.
deadline=
poll() {
    local limit=$((SECONDS + $1))
    [ "$limit" -le "$deadline" ] || limit=$deadline
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$limit" ] || return 1
        nap 0.1
    done
}

start_x() {
    local display=
    mkfifo "$1/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac 3>"$1/display" 2>/dev/null &
    pids+=($!)
    read -rt 60 display <"$1/display" || true
    [ -n "$display" ] || fail "Xvfb did not start"
    export DISPLAY=":$display"
}

# Root is not bound by file permissions, so the program runs as nobody, as a
# user's would; the card is mounted for nobody.
app_pid=
start() {
    (cd "$card" && exec setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home" \
        "$program" 2>"$work/stderr") &
    app_pid=$!
    pids+=("$app_pid")
}
app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

# Sets win to the id of the visible window whose title matches the pattern;
# fails as soon as the program ends without one. One search process waits
# for the window, since starting processes costs much in user-mode Linux.
win=
search=
search_or_app_ended() { ! kill -0 "$search" 2>/dev/null || app_ended; }
window() {
    timeout 60 xdotool search --sync --onlyvisible --limit 1 --name "$1" >"$work/window" 2>/dev/null &
    search=$!
    poll 70 search_or_app_ended || true
    if kill -0 "$search" 2>/dev/null; then
        kill "$search"
        wait "$search" 2>/dev/null || true
        fail "the program ended without a window named /$1/"
    fi
    wait "$search" 2>/dev/null || true
    win=$(head -n 1 "$work/window")
    [ -n "$win" ] || fail "no window named /$1/"
}
main_window() { window 'Vantrel Setup Ver1\.0$'; }
error_box() { window '^vantrel-setup$'; }
no_error_box() { ! xdotool search --onlyvisible --name '^vantrel-setup$' >/dev/null 2>&1; }

key() { xdotool windowfocus --sync "$1" && xdotool key "$2"; }
# Exit by the keyboard, as no place on the screen needs knowing: the focus
# is back on "Create configuration file" once the error box is gone, and
# Tab moves it to "Exit".
exit_button() { key "$1" Tab && xdotool key space; }

# The error box appears; Return closes it. (Its text cannot be read here
# without the accessibility stack: QMessageBox copies it only on Windows.)
error_box_closed() {
    error_box
    key "$win" Return
    poll 20 no_error_box || fail "the error box stayed open"
}

# After the error box is gone, the program runs on with its window shown.
still_open() {
    app_ended && fail "the program ended"
    main_window
}

# Waits for the program to end and checks its exit status.
ended() {
    poll 30 app_ended || fail "the program did not end"
    local status=0
    wait "$app_pid" || status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
}

# ---- What the card holds ---------------------------------------------------

defaults='VideoSize=0\r\nColor=0\r\nTimeStamp=1\r\nVideoQuality=0\r\nFlicker=0'
# The same choices as an editor saves them, so that the rewrite shows.
old_saved='VideoSize=0\nColor=0\nTimeStamp=1\nVideoQuality=0\nFlicker=0\n'
old_config='the camera'"'"'s old settings\r\n'

# The checks use the shell's own commands where they can, for user-mode Linux.
now() { printf -v "$1" '%(%Y/%m/%d-%H:%M:%S)T' -1; }

bytes_are() {
    [ -f "$card/$1" ] || fail "$1 is missing"
    printf '%b' "$2" >"$work/expected"
    cmp -s "$work/expected" "$card/$1" || fail "$1 holds: $(od -An -c <"$card/$1")"
}

entries_are() {
    local have name
    shopt -s nullglob dotglob
    have=("$card"/*)
    shopt -u nullglob dotglob
    have=("${have[@]##*/}")
    for name in "$@"; do [ -e "$card/$name" ] || fail "the card holds: $(printf '%s|' "${have[@]}")"; done
    [ "${#have[@]}" -eq $# ] || fail "the card holds: $(printf '%s|' "${have[@]}")"
}

# usercfg.txt of the defaults, with a DateTime from the clock of this run.
config_is_defaults_since() {
    local after line stamp=
    now after
    while IFS= read -r line; do
        [[ "$line" == DateTime=*$'\r' ]] && stamp=${line#DateTime=} && stamp=${stamp%$'\r'}
    done <"$card/usercfg.txt" || true
    [[ -n "$stamp" && ! "$stamp" < "$1" && ! "$stamp" > "$after" ]] || fail "DateTime '$stamp' not between $1 and $after"
    bytes_are usercfg.txt "VideoSize=0\r\nVideoQuality=0\r\nRecordWithAudio=0\r\nEV=6 \r\nVideoClipTime=5\r\nColor=0\r\nAutoPowerOff=1\r\nFlicker=0\r\nTimeStamp=1\r\nMotionSensitivity=3\r\nTimeStampLogoTXT=Logo\r\nDateTime=$stamp\r\ndelete=1"
}

# Fills the mounted card with a video until the file system refuses.
fill_card() {
    local err
    err=$(head -c 1G /dev/zero 2>&1 >"$card/video.mp4") && fail "the card took 1 GiB"
    [[ "$err" == *"No space left on device"* ]] || fail "filling the card: $err"
}

put() { printf '%b' "$2" >"$card/$1"; }

# ---- What the user does -------------------------------------------------------

writes_both() {
    local before
    now before
    start
    main_window
    key "$win" Return
    ended
    config_is_defaults_since "$before"
    bytes_are "Save Config.txt" "$defaults"
    entries_are usercfg.txt "Save Config.txt"
}

# Enter is refused: the error box comes, is closed, and the window stays
# open with usercfg.txt as it was. Leaves the window's id in $win.
enter_is_refused() {
    start
    main_window
    key "$win" Return
    error_box_closed
    still_open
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
    config_is_defaults_since "$before"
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

# A usercfg.txt the user made read-only is kept; the other file is written.
read_only_usercfg_kept() {
    enter_is_refused
    bytes_are "Save Config.txt" "$defaults"
    entries_are usercfg.txt "Save Config.txt"
    exit_button "$win"
    ended
}

# A damaged card can show a Save Config.txt of gigabytes: here 2 GiB of one
# letter and no line break. The program reads it to its end (one line, so
# the short file's error box), opens its window, and its peak memory stays
# within 1.1 times that of the same start with a short file of one line.
peak_kb=
peak_after_error_box() {
    start
    error_box_closed
    still_open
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

# ---- The cards ----------------------------------------------------------------

need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "missing $tool (scripts/deps.sh installs it)"
    done
}

# The card's mount point, and a copy of the program and a home that nobody
# can reach, whatever the build folder's permissions.
prepare_work() {
    chmod 755 "$work"
    mkdir "$work/card" "$work/bin" "$work/home"
    cp "$program" "$work/bin/"
    program=$work/bin/$(basename "$program")
    card=$work/card
    home=$work/home
    [ "$(id -u)" -ne 0 ] || chown 65534:65534 "$home"
}

mounted=
loop=
uml_pid=
host_cleanup() {
    local status=$?
    # Whatever happens to the output, the card goes.
    set +e
    trap '' PIPE
    end_processes
    # user-mode Linux runs as a group of host processes
    [ -z "$uml_pid" ] || kill -KILL -- "-$uml_pid" 2>/dev/null || true
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
        [ -z "$mounted" ] || show_card
        show_stderr
    fi
    if [ -n "$mounted" ]; then
        umount "$mounted" 2>/dev/null || umount -l "$mounted" 2>/dev/null || true
    fi
    [ -z "$loop" ] || losetup -d "$loop" 2>/dev/null || true
    rm -rf "$work"
}

show_card() {
    echo "--- the card:" >&2
    ls -la --time-style=+ "$card" >&2 || true
}
show_stderr() {
    if [ -s "$work/stderr" ]; then
        echo "--- the program's stderr:" >&2
        cat "$work/stderr" >&2
    fi
}

unmount_card() {
    umount "$mounted"
    mounted=
}

run_tmpfs() {
    [ "$(id -u)" -eq 0 ] || skip "mounting a tmpfs needs root"
    mount -t tmpfs -o size=1M,mode=755,uid=65534,gid=65534 card "$card"
    mounted=$card
    "prepare_$before"
    "$scenario"
    end_processes
    unmount_card
}

# Room for the 2 GiB file, which takes as much memory: skipped where the
# machine has too little to spare.
run_bigtmpfs() {
    [ "$(id -u)" -eq 0 ] || skip "mounting a tmpfs needs root"
    local available
    available=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo)
    [ "$available" -ge $((6 * 1024 * 1024)) ] || skip "a 2 GiB file on a tmpfs wants 6 GiB of free memory, ${available} KiB here"
    mount -t tmpfs -o size=2100M,mode=755,uid=65534,gid=65534 card "$card"
    mounted=$card
    "prepare_$before"
    "$scenario"
    end_processes
    unmount_card
}

run_exfat() {
    [ "$(id -u)" -eq 0 ] || skip "attaching and mounting an image needs root"
    [ -c /dev/fuse ] || skip "no /dev/fuse"
    [ -c /dev/loop-control ] || skip "no loop devices"
    need mkfs.exfat fsck.exfat mount.exfat-fuse losetup
    truncate -s 32M "$work/card.img"
    mkfs.exfat "$work/card.img" >/dev/null
    loop=$(losetup --find --show "$work/card.img") || skip "no free loop device"
    mount -t exfat-fuse -o uid=65534,gid=65534 "$loop" "$card"
    mounted=$card
    "prepare_$before"
    "$scenario"
    end_processes
    unmount_card
    local report
    report=$(fsck.exfat -n "$loop" 2>&1) || fail "fsck.exfat: $report"
    [[ "$report" == *": clean."* ]] || fail "fsck.exfat: $report"
}

prepare_empty() { :; }
put_old_files() {
    put usercfg.txt "$old_config"
    put "Save Config.txt" "$old_saved"
    # nobody's, as on a card mounted for the user
    chown 65534:65534 "$card/usercfg.txt" "$card/Save Config.txt"
}
prepare_full() {
    put_old_files
    fill_card
}
prepare_read-only-fs() {
    put_old_files
    mount -o remount,ro "$card"
}

# ---- FAT32 in user-mode Linux -------------------------------------------------
# The host builds the card with mtools and checks it after the run; the guest
# mounts it with the kernel's vfat, runs the case as above, and leaves its
# verdict and copies of what it saw in WORK on the host.

uml_modules() {
    local dir
    dir=$(find /usr/lib/uml/modules -mindepth 1 -maxdepth 1 -type d 2>/dev/null | sort -V | tail -n 1)
    [ -n "$dir" ] || fail "no modules under /usr/lib/uml/modules (user-mode-linux)"
    echo "$dir"
}

run_vfat() {
    need linux.uml mkfs.vfat fsck.vfat mcopy mattrib mdir
    local image=$work/card.img
    # 36 MiB is a round size that holds the 65525 clusters FAT32 needs with
    # mkfs.vfat's 512-byte clusters.
    truncate -s 36M "$image"
    mkfs.vfat -F 32 "$image" >/dev/null
    "prepare_vfat_$before" "$image"
    mkdir "$work/seen"
    printf '#!/bin/bash\nexec %q --guest %q %q\n' "$(realpath "$0")" "$work" "$case_name" >"$work/init"
    chmod 755 "$work/init"
    setsid linux.uml mem=512M ubd0="$image" root=/dev/root rootfstype=hostfs rootflags=/ rw \
        init="$work/init" con=null con0=fd:0,fd:1 </dev/null >"$work/uml.log" 2>&1 &
    uml_pid=$!
    if ! poll 120 uml_ended; then
        show_guest
        fail "user-mode Linux did not power off"
    fi
    wait "$uml_pid" 2>/dev/null || true
    local verdict
    verdict=$(cat "$work/result" 2>/dev/null) || true
    [ "$verdict" = PASS ] || { show_guest; fail "in user-mode Linux: ${verdict:-no verdict}"; }
    # A clean check says only its version and the count of files and clusters.
    local report
    report=$(fsck.vfat -n "$image" 2>&1) || fail "fsck.vfat: $report"
    if [ "$(wc -l <<<"$report")" -ne 2 ] || ! [[ "$(tail -n 1 <<<"$report")" =~ :\ [0-9]+\ files,\ [0-9]+/[0-9]+\ clusters$ ]]; then
        fail "fsck.vfat: $report"
    fi
    # What the guest saw is what the image holds after it unmounted the card.
    local names name
    names=$(mdir -b -i "$image" :: | sed 's|^::/||' | LC_ALL=C sort)
    [ "$names" = "$(names_in "$work/seen")" ] || fail "the image holds: $(tr '\n' '|' <<<"$names")"
    while IFS= read -r name; do
        cmp -s <(mcopy -n -i "$image" "::$name" -) "$work/seen/$name" || fail "$name on the image differs from what the guest read"
    done <<<"$names"
    if [ "$before" = read-only ]; then
        mattrib -i "$image" ::usercfg.txt | grep -q '^ *A* *R' || fail "usercfg.txt lost its read-only attribute"
    fi
}

names_in() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort; }
uml_ended() { ! kill -0 "$uml_pid" 2>/dev/null; }
show_guest() {
    echo "--- user-mode Linux console (end):" >&2
    sed -n "/as init process/,/Kernel panic/p" "$work/uml.log" | tail -n 40 >&2 || true
}

vfat_put() {
    printf '%b' "$3" >"$work/$2"
    mcopy -i "$1" "$work/$2" "::$2"
    rm "$work/$2"
}
prepare_vfat_empty() { :; }
prepare_vfat_full() {
    vfat_put "$1" usercfg.txt "$old_config"
    vfat_put "$1" "Save Config.txt" "$old_saved"
    local free
    free=$(mdir -i "$1" :: | sed -n 's/ bytes free$//p' | tr -d ' ')
    truncate -s "$free" "$work/video.mp4"
    mcopy -i "$1" "$work/video.mp4" ::video.mp4
    rm "$work/video.mp4"
    free=$(mdir -i "$1" :: | sed -n 's/ bytes free$//p' | tr -d ' ')
    [ "$free" = 0 ] || fail "$free bytes left free on the card"
}
prepare_vfat_read-only() {
    vfat_put "$1" usercfg.txt "$old_config"
    mattrib -i "$1" +r ::usercfg.txt
}

# Runs as init in user-mode Linux, on the host's file system (hostfs), and
# powers off whatever happens.
guest() {
    local modules
    trap guest_end EXIT
    mount -t proc proc /proc
    mount -t sysfs sys /sys
    # The host's work folder at /mnt, and a /tmp of the guest's own for X.
    mount --bind "$1" /mnt
    work=/mnt
    result=$work/result
    mount -t tmpfs -o mode=1777 tmp /tmp
    home=/tmp/home
    mkdir -m 777 "$home"
    modules=$(uml_modules)/kernel/fs
    for module in nls/nls_cp437 nls/nls_iso8859-1 fat/fat fat/vfat; do
        insmod "$modules/$module.ko" || fail "insmod $module"
    done
    card=$work/card
    mount -t vfat -o uid=65534,gid=65534 /dev/ubda "$card" || fail "mount -t vfat"
    mounted=$card
    program=$(echo "$work"/bin/*)
    # One font folder instead of the system's whole configuration halves the
    # program's start here; the files it writes do not depend on fonts.
    printf '<fontconfig><dir>/usr/share/fonts/truetype/liberation2</dir><cachedir>/var/cache/fontconfig</cachedir></fontconfig>\n' >/tmp/fonts.conf
    export FONTCONFIG_FILE=/tmp/fonts.conf
    open_nap /tmp
    start_x /tmp
    "$scenario"
    end_processes
    cp -- "$card"/* "$work/seen/"
    umount "$card"
    mounted=
    echo PASS >"$result"
}

guest_end() {
    set +e
    end_processes
    if [ -n "${result:-}" ] && [ "$(cat "$result" 2>/dev/null)" != PASS ]; then
        [ -s "$result" ] || echo "the guest stopped early" >"$result"
        [ -z "$mounted" ] || show_card
    fi
    [ -z "$mounted" ] || umount "$mounted"
    sync
    poweroff -f
}

# ---- Main ----------------------------------------------------------------------

if [ "${1:-}" = list ]; then
    awk 'NF { print $1 }' <<<"$cases"
    exit 0
fi

# The guest has no /dev/fd, so no process substitution before the host part.
row() { read -r _ kind before scenario <<<"$(awk -v name="$case_name" '$1 == name' <<<"$cases")"; }

if [ "${1:-}" = --guest ]; then
    case_name=$3
    row
    deadline=90
    guest "$2"
    exit 0
fi

case_name=${1:?usage: card.sh CASE PROGRAM}
program=${2:?usage: card.sh CASE PROGRAM}
deadline=120
row
[ -n "${kind:-}" ] || fail "no such case"

need Xvfb xdotool setpriv
work=$(mktemp -d)
trap host_cleanup EXIT
trap 'exit 143' TERM INT HUP
prepare_work
open_nap "$work"
[ "$kind" = vfat ] || start_x "$work"
"run_$kind"
echo "PASS [$case_name]"
