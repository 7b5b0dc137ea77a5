#!/bin/bash
# The real program on real card file systems: a full tmpfs, an exFAT image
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
set -Eeuo pipefail

# name                    card   card before   what the user does
cases='
tmpfs.full-then-freed     tmpfs  full          full_then_freed
tmpfs.write-protected     tmpfs  read-only-fs  nothing_written
exfat.empty               exfat  empty         writes_both
exfat.full-then-freed     exfat  full          full_then_freed
vfat.empty                vfat   empty         writes_both
vfat.full-then-freed      vfat   full          full_then_freed
vfat.read-only-usercfg    vfat   read-only     read_only_usercfg_kept
'

# No process to find the library: each costs much in user-mode Linux, whose
# init starts this script by its full path.
here=${BASH_SOURCE[0]%/*}
[ "$here" != "${BASH_SOURCE[0]}" ] || here=.
source "$here/../lib/lib.sh"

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
    config_is_defaults_since "$before"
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

# ---- The cards ----------------------------------------------------------------

# The card's mount point, and a copy of the program and a home that nobody
# can reach, whatever the build folder's permissions.
prepare_work() {
    mkdir "$work/card" "$work/home"
    bin_copy program
    card=$work/card
    home=$work/home
    [ "$(id -u)" -ne 0 ] || chown 65534:65534 "$home"
}

mounted=
loop=
uml_pid=
host_cleanup() {
    # user-mode Linux runs as a group of host processes
    [ -z "$uml_pid" ] || kill -KILL -- "-$uml_pid" 2>/dev/null || true
    if [ "$1" -ne 0 ] && [ "$1" -ne 77 ] && [ -n "$mounted" ]; then show_card; fi
    if [ -n "$mounted" ]; then
        umount "$mounted" 2>/dev/null || umount -l "$mounted" 2>/dev/null || true
    fi
    [ -z "$loop" ] || losetup -d "$loop" 2>/dev/null || true
}

show_card() {
    echo "--- the card:" >&2
    ls -la --time-style=+ "$card" >&2 || true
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
    if ! wait_until 120 uml_ended; then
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
    verdict_file=$work/result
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
    scratch=/tmp
    open_nap /tmp
    start_x
    "$scenario"
    end_processes
    cp -- "$card"/* "$work/seen/"
    umount "$card"
    mounted=
    echo PASS >"$verdict_file"
}

guest_end() {
    set +e
    end_processes
    if [ -n "$verdict_file" ] && [ "$(cat "$verdict_file" 2>/dev/null)" != PASS ]; then
        [ -s "$verdict_file" ] || echo "the guest stopped early" >"$verdict_file"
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
make_work card
on_exit host_cleanup
prepare_work
[ "$kind" = vfat ] || start_x
"run_$kind"
echo "PASS [$case_name]"
