#!/bin/bash
# The real program on real card file systems: a full tmpfs, a tmpfs with a
# 2 GiB Save Config.txt, an exFAT image
# through exfat-fuse, and FAT32 through the kernel's vfat driver, which the
# host may lack, in user-mode Linux. Each case starts the program under its
# own Xvfb with the card as its working folder and drives it with xdotool.
# Every wait is bounded, every process started here is ended by its id, and
# mounts, loop devices and temp files go whatever happens.
#
# The vfat-logged cards record every write, flush and mark the card gets
# (the device mapper's log-writes target); afterwards log-replay rebuilds
# each state a pull can leave and this script checks it (--state). The
# vfat-dropping card drops the writes to its last part and reads zeros there
# (the zero target), as a fake-capacity or worn-out card does.
#
#   card.sh list            the case names, one a line (CMake reads them)
#   card.sh CASE PROGRAM [LOG-REPLAY]   runs one case; 77 when it cannot run
#                           here (the tmpfs and exFAT cases need root; vfat
#                           does not)
#   card.sh --guest WORK CASE   inside user-mode Linux (the init of the vfat cases)
#   card.sh --state WORK IMAGE MARK LABEL   checks one state of a logged card
set -Eeuo pipefail

# name                          card          card before   what the user does
cases='
tmpfs.full-then-freed           tmpfs         full          full_then_freed
tmpfs.write-protected           tmpfs         read-only-fs  nothing_written
tmpfs.huge-saved-file           bigtmpfs      empty         huge_saved_file_read_bounded
exfat.empty                     exfat         empty         writes_both
exfat.full-then-freed           exfat         full          full_then_freed
vfat.empty                      vfat          empty         writes_both
vfat.full-then-freed            vfat          full          full_then_freed
vfat.read-only-usercfg          vfat          read-only     read_only_usercfg_kept
vfat.pulled.create.old-files    vfat-logged   old-choices   create_once
vfat.pulled.default.old-files   vfat-logged   old-choices   default_once
vfat.pulled.create.no-files     vfat-logged   empty         create_once
vfat.pulled.default.old-usercfg vfat-logged   old-usercfg   default_once
vfat.pulled.create.crowded      vfat-logged   crowded       create_once
vfat.dropped-writes             vfat-dropping tail-dropped  nothing_kept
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
# The picked choices, as an editor saves them; "Create configuration file"
# writes them back with CR LF ($picked).
old_choices='VideoSize=3\nColor=2\nTimeStamp=3\nVideoQuality=1\nFlicker=1\n'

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
    old-choices | crowded) pressed_once "$picked" Return ;;
    *) pressed_once "$defaults" Return ;;
    esac
}

# Tab goes from "Create configuration file" to "Exit", then to "Default setting".
default_once() { pressed_once "$defaults" Tab Tab space; }

# pressed_once SAVED KEY...: the keys pressed in the window write SAVED.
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
    [ $# -eq 0 ] || xdotool key "$@"
    ended
    # No flush before this mark: what is on the card for certain is what was
    # flushed by now, and a flush from here would also write out whatever
    # the program left to the kernel. Writes not yet flushed follow the mark.
    mark gone
    config_is_since "$since" "$saved"
    bytes_are "Save Config.txt" "$saved"
}
mark() { dmsetup message card 0 mark "$1"; }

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

# run_tmpfs [SIZE]: the card is a tmpfs of SIZE, 1 MiB unless given.
run_tmpfs() {
    [ "$(id -u)" -eq 0 ] || skip "mounting a tmpfs needs root"
    mount -t tmpfs -o "size=${1:-1M},mode=755,uid=65534,gid=65534" card "$card"
    mounted=$card
    "prepare_$before"
    "$scenario"
    end_processes
    unmount_card
}

# Room for the 2 GiB file, which takes as much memory: skipped where the
# machine has too little to spare.
run_bigtmpfs() {
    local available
    available=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo)
    [ "$available" -ge $((6 * 1024 * 1024)) ] || skip "a 2 GiB file on a tmpfs wants 6 GiB of free memory, ${available} KiB here"
    run_tmpfs 2100M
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
# verdict and copies of what it saw in WORK on the host. A card of another
# kind than plain vfat sits behind a device-mapper target in the guest: the
# functions named for its kind set it up and check what it did.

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
    uml_devices=(ubd0="$image")
    [ "$kind" = vfat ] || "before_$kind"
    printf '#!/bin/bash\nexec %q --guest %q %q\n' "$(realpath "$0")" "$work" "$case_name" >"$work/init"
    chmod 755 "$work/init"
    setsid linux.uml mem=512M "${uml_devices[@]}" root=/dev/root rootfstype=hostfs rootflags=/ rw \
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
    [ "$kind" = vfat ] || "after_$kind"
    # A clean check says only its version and the count of files and clusters.
    local report
    report=$(fsck.vfat -n "$image" 2>&1) || fail "fsck.vfat: $report"
    if [ "$(wc -l <<<"$report")" -ne 2 ] || ! [[ "$(tail -n 1 <<<"$report")" =~ :\ [0-9]+\ files,\ [0-9]+/[0-9]+\ clusters$ ]]; then
        fail "fsck.vfat: $report"
    fi
    # What the guest saw is what the image holds after it unmounted the card.
    local names name
    names=$(names_on "$image")
    [ "$names" = "$(names_in "$work/seen")" ] || fail "the image holds: $(tr '\n' '|' <<<"$names")"
    while IFS= read -r name; do
        cmp -s <(mcopy -n -i "$image" "::$name" -) "$work/seen/$name" || fail "$name on the image differs from what the guest read"
    done <<<"$names"
    if [ "$before" = read-only ]; then
        mattrib -i "$image" ::usercfg.txt | grep -q '^ *A* *R' || fail "usercfg.txt lost its read-only attribute"
    fi
}

names_in() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort; }
# The names in a card image's root folder, as mtools reads them.
names_on() { mdir -a -b -i "$1" :: 2>/dev/null | sed 's|^::/||' | LC_ALL=C sort; }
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
prepare_vfat_old-usercfg() { vfat_put "$1" usercfg.txt "$old_config"; }
prepare_vfat_old-choices() {
    vfat_put "$1" usercfg.txt "$old_config"
    vfat_put "$1" "Save Config.txt" "$old_choices"
}
# The old files in the second sector of the root folder, with a gap of
# three entries left in the first (the room a temporary name takes).
prepare_vfat_crowded() {
    local i
    for i in 1 2 3; do : >"$work/gap$i"; done
    for i in $(seq 13); do : >"$work/other$i"; done
    mcopy -i "$1" "$work"/gap1 "$work"/gap2 "$work"/gap3 "$work"/other* ::
    rm "$work"/gap* "$work"/other*
    prepare_vfat_old-choices "$1"
    mdel -i "$1" ::gap1 ::gap2 ::gap3
}
prepare_vfat_read-only() {
    prepare_vfat_old-usercfg "$1"
    mattrib -i "$1" +r ::usercfg.txt
}

# A card that logs every write: the guest puts the device mapper's
# log-writes target over it, with the log on a second device.
before_vfat-logged() {
    need dmsetup blockdev
    [ -x "$replayer" ] || fail "no log-replay program given"
    cp "$work/card.img" "$work/pristine.img"
    truncate -s 64M "$work/log.img"
    uml_devices+=(ubd1="$work/log.img")
}
attach_vfat-logged() {
    local drivers
    drivers=$(uml_modules)/kernel/drivers/md
    insmod "$drivers/dm-mod.ko" || fail "insmod dm-mod"
    insmod "$drivers/dm-log-writes.ko" || fail "insmod dm-log-writes"
    dmsetup --noudevsync create card --table "0 $(blockdev --getsz /dev/ubda) log-writes /dev/ubda /dev/ubdb" ||
        fail "dmsetup create"
    dmsetup mknodes
    device=/dev/mapper/card
}
# Unmounting's writes are flushed before the last mark; removing the target
# writes out the rest of the log.
detach_vfat-logged() {
    sync "$device"
    mark unmounted
    dmsetup --noudevsync remove card || fail "dmsetup remove"
}
# Every state a pull could have left: until the window is gone each file
# holds its old bytes (or is absent, as before) or its new ones; from then
# on both are new. log-replay rebuilds the states and runs --state on each.
after_vfat-logged() {
    local name started=$SECONDS
    mkdir "$work/old" "$work/new"
    mdir -a -b -i "$work/card.img" :: | LC_ALL=C sort >"$work/new.names"
    # Nothing new on the card but the two files.
    [ "$(<"$work/new.names")" = "$({ mdir -a -b -i "$work/pristine.img" ::; echo ::/usercfg.txt; echo "::/Save Config.txt"; } |
        LC_ALL=C sort -u)" ] || fail "the card holds: $(tr '\n' '|' <"$work/new.names")"
    for name in usercfg.txt "Save Config.txt"; do
        if names_on "$work/pristine.img" | grep -qxF "$name"; then
            mcopy -n -i "$work/pristine.img" "::$name" "$work/old/$name"
        fi
        mcopy -n -i "$work/card.img" "::$name" "$work/new/$name"
    done
    if ! "$replayer" "$work/log.img" "$work/pristine.img" "$work/card.img" "$work/state.img" \
        "$(realpath "$0")" --state "$work" >"$work/replay" 2>&1; then
        cat "$work/replay" >&2
        fail "a pull could leave the card in a state that does not hold (above)"
    fi
    cat "$work/replay"
    echo "(states checked in $((SECONDS - started)) s)"
}

# A card whose free space all lies in a last part that drops writes. The
# root folder is grown first (names made and deleted), so that new entries
# find room in its clusters; then the old files, and a video that fills all
# but the last 64 KiB. The sectors before the first free cluster are kept.
prepare_vfat_tail-dropped() {
    local i last reserved fats fat_length sectors free
    for i in $(seq 40); do : >"$work/name$i"; done
    mcopy -i "$1" "$work"/name* ::
    rm "$work"/name*
    mdel -i "$1" '::name*'
    vfat_put "$1" usercfg.txt "$old_config"
    vfat_put "$1" "Save Config.txt" "$old_saved"
    free=$(mdir -i "$1" :: | sed -n 's/ bytes free$//p' | tr -d ' ')
    truncate -s $((free - 65536)) "$work/video.mp4"
    mcopy -i "$1" "$work/video.mp4" ::video.mp4
    rm "$work/video.mp4"
    # With one sector a cluster, cluster N starts at sector
    # reserved + fats x fat length + N - 2.
    last=$(mshowfat -i "$1" ::video.mp4 | sed -n 's/.*-\([0-9]*\)>$/\1/p')
    reserved=$(minfo -i "$1" :: | sed -n 's/^reserved (boot) sectors: //p')
    fats=$(minfo -i "$1" :: | sed -n 's/^fats: //p')
    fat_length=$(minfo -i "$1" :: | sed -n 's/^Big fatlen=//p')
    sectors=$(minfo -i "$1" :: | sed -n 's/^big size: \([0-9]*\) sectors$/\1/p')
    minfo -i "$1" :: | grep -qx 'cluster size: 1 sectors' || fail "clusters of more than one sector"
    kept=$((reserved + fats * fat_length + last + 1 - 2))
    # Every free cluster lies past the kept sectors.
    [ $(((sectors - kept) * 512)) -eq 65536 ] || fail "free space not at the end (video ends at cluster $last)"
    echo "$kept $sectors" >"$work/kept"
}
before_vfat-dropping() { need dmsetup blockdev; }
attach_vfat-dropping() {
    local drivers kept sectors
    read -r kept sectors <"$work/kept"
    drivers=$(uml_modules)/kernel/drivers/md
    insmod "$drivers/dm-mod.ko" || fail "insmod dm-mod"
    insmod "$drivers/dm-zero.ko" || fail "insmod dm-zero"
    printf '0 %s linear /dev/ubda 0\n%s %s zero\n' "$kept" "$kept" $((sectors - kept)) >/tmp/table
    dmsetup --noudevsync create card /tmp/table || fail "dmsetup create"
    dmsetup mknodes
    device=/dev/mapper/card
}
detach_vfat-dropping() { dmsetup --noudevsync remove card || fail "dmsetup remove"; }
# The image as the card reads: zeros where it dropped the writes. It holds
# the old files byte for byte and nothing new.
after_vfat-dropping() {
    local kept sectors
    read -r kept sectors <"$work/kept"
    dd if=/dev/zero of="$work/card.img" bs=512 seek="$kept" count=$((sectors - kept)) conv=notrunc status=none
    cmp -s <(printf '%b' "$old_config") <(mcopy -n -i "$work/card.img" ::usercfg.txt -) || fail "usercfg.txt changed"
    cmp -s <(printf '%b' "$old_saved") <(mcopy -n -i "$work/card.img" "::Save Config.txt" -) || fail "Save Config.txt changed"
}

# --state: one state of a logged card, IMAGE, after the log's mark MARK;
# LABEL says which. Read with mtools as it is, and again after fsck.vfat -a
# has repaired a copy, as a computer would.
check_state() {
    local image=$1 mark=$2 label=$3 want=old-or-new why status=0
    case $mark in gone | unmounted | dm-log-writes-end) want=new ;; esac
    if ! why=$(files_hold "$image" "$want"); then
        echo "$label (after mark \"$mark\"): $why; fsck.vfat -n: $(fsck.vfat -n "$image" 2>&1 | sed 1d | tr '\n' ' ')"
        return 1
    fi
    cp "$image" "$work/repaired.img"
    fsck.vfat -a "$work/repaired.img" >"$work/fsck" 2>&1 || status=$?
    if [ "$status" -gt 1 ] || ! why=$(files_hold "$work/repaired.img" "$want"); then
        echo "$label (after mark \"$mark\"), after fsck.vfat -a: ${why:-it failed}; it said: $(sed 1d "$work/fsck" | tr '\n' ' ')"
        return 1
    fi
}

# files_hold IMAGE WANT: whether usercfg.txt and Save Config.txt are each
# old or new (WANT old-or-new) or both new, with nothing else beside them
# (WANT new); says what is wrong when not. Few processes: there are many
# states to check.
files_hold() {
    local names name present=()
    names=$(mdir -a -b -i "$1" :: 2>/dev/null | LC_ALL=C sort)
    if [ "$2" = new ] && [ "$names" != "$(<"$work/new.names")" ]; then
        echo "the card holds: $(tr '\n' '|' <<<"$names")"
        return 1
    fi
    for name in usercfg.txt "Save Config.txt"; do
        if [[ $'\n'"$names"$'\n' == *$'\n'"::/$name"$'\n'* ]]; then
            present+=("::$name")
        elif [ "$2" = new ] || [ -e "$work/old/$name" ]; then
            echo "$name is missing"
            return 1
        fi
    done
    rm -rf "$work/read"
    mkdir "$work/read"
    [ ${#present[@]} -eq 0 ] || mcopy -n -i "$1" "${present[@]}" "$work/read/" 2>/dev/null || true
    for name in "${present[@]#::}"; do
        if [ ! -f "$work/read/$name" ]; then
            echo "$name cannot be read"
            return 1
        fi
        cmp -s "$work/read/$name" "$work/new/$name" && continue
        [ "$2" = new ] || ! cmp -s "$work/read/$name" "$work/old/$name" 2>/dev/null || continue
        echo "$name holds neither its old nor its new bytes: $(head -c 40 "$work/read/$name" | od -An -c | tr -s ' \n' ' ')"
        return 1
    done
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
    device=/dev/ubda
    [ "$kind" = vfat ] || "attach_$kind"
    mount -t vfat -o uid=65534,gid=65534 "$device" "$card" || fail "mount -t vfat"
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
    [ "$kind" = vfat ] || "detach_$kind"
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

if [ "${1:-}" = --state ]; then
    work=$2
    check_state "$3" "$4" "$5"
    exit
fi

case_name=${1:?usage: card.sh CASE PROGRAM [LOG-REPLAY]}
program=${2:?usage: card.sh CASE PROGRAM [LOG-REPLAY]}
replayer=${3:-}
deadline=120
row
[ -n "${kind:-}" ] || fail "no such case"

need Xvfb xdotool setpriv
make_work card
on_exit host_cleanup
prepare_work
[[ "$kind" == vfat* ]] || start_x
"run_${kind%%-*}"
echo "PASS [$case_name]"
