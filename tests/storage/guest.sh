# Cards mounted in user-mode Linux: Debian's kernel for FAT32, and for exFAT
# one built with its driver (uml-kernel.sh). The host builds the card and
# checks it after the run; the guest mounts it with the kernel's driver, runs the case
# as on the host, and leaves its verdict and copies of what it saw in WORK on
# the host. What stands in front of the card in the guest is set up by the
# functions the kinds table names. Sourced by card.sh.

# load_module PATH: loads Debian's module kernel/PATH.ko; a kernel without
# modules has what the cases need built in.
modules=
load_module() {
    [ -e /proc/modules ] || return 0
    if [ -z "$modules" ]; then
        modules=$(find /usr/lib/uml/modules -mindepth 1 -maxdepth 1 -type d 2>/dev/null | sort -V | tail -n 1)
        [ -n "$modules" ] || fail "no modules under /usr/lib/uml/modules (user-mode-linux)"
    fi
    insmod "$modules/kernel/$1.ko" || fail "insmod $1"
}

# step FUNCTION [ARG...]: a step the kinds table names; "-" for none.
step() { [ "$1" = - ] || "$@"; }

run_guest() {
    local image=$work/card.img kernel status=0
    case $fs in
    vfat)
        need linux.uml mkfs.vfat fsck.vfat mcopy mattrib mdir
        kernel=linux.uml
        # 36 MiB is a round size that holds the 65525 clusters FAT32 needs
        # with mkfs.vfat's 512-byte clusters.
        truncate -s 36M "$image"
        mkfs.vfat -F 32 "$image" >/dev/null
        prepare_image "$image"
        ;;
    exfat)
        [ "$(id -u)" -eq 0 ] || skip "the exFAT card is filled and read through exfat-fuse, which needs root"
        [ -c /dev/fuse ] || skip "no /dev/fuse"
        [ -c /dev/loop-control ] || skip "no loop devices"
        need mkfs.exfat fsck.exfat mount.exfat-fuse losetup python3
        kernel=$("$here/uml-kernel.sh") || status=$?
        [ "$status" -ne 77 ] || skip "no user-mode Linux kernel with exFAT (above)"
        [ "$status" -eq 0 ] || fail "uml-kernel.sh could not build the kernel"
        truncate -s 32M "$image"
        mkfs.exfat "$image" >/dev/null
        prepare_exfat_image "$image"
        ;;
    esac
    mkdir "$work/seen"
    uml_devices=(ubd0="$image")
    step "$host_before"
    printf '#!/bin/bash\nexec %q --guest %q %q\n' "$(realpath "$0")" "$work" "$case_name" >"$work/init"
    chmod 755 "$work/init"
    setsid "$kernel" mem=512M "${uml_devices[@]}" root=/dev/root rootfstype=hostfs rootflags=/ rw \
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
    step "$host_after"
    local report
    report=$(disk_check "$image") || fail "$report"
    # What the guest saw is what the image holds after it unmounted the card.
    local names name
    names=$(names_on "$image")
    [ "$names" = "$(names_in "$work/seen")" ] || fail "the image holds: $(tr '\n' '|' <<<"$names")"
    while IFS= read -r name; do
        [ -f "$work/seen/$name" ] || continue
        cmp -s <(bytes_on "$image" "$name") "$work/seen/$name" || fail "$name on the image differs from what the guest read"
    done <<<"$names"
    if [ "$before" = read-only ]; then
        mattrib -i "$image" ::usercfg.txt | grep -q '^ *A* *R' || fail "usercfg.txt lost its read-only attribute"
    fi
}

names_in() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort; }

# The names in the root folder of a card image, or of a mounted card
# (reading folder), and the bytes of one file there: FAT32 read by mtools,
# exFAT by a reader of its own.
reading=
names_on() {
    case $reading in
    vfat) mdir -a -b -i "$1" :: 2>/dev/null | sed 's|^::/||' | LC_ALL=C sort ;;
    exfat) "$here/exfat-read.py" "$1" | LC_ALL=C sort ;;
    folder) names_in "$1" ;;
    esac
}
bytes_on() {
    case $reading in
    vfat) mcopy -n -i "$1" "::$2" - ;;
    exfat) "$here/exfat-read.py" "$1" "$2" ;;
    folder) cat "$1/$2" ;;
    esac
}

# disk_check IMAGE: whether the file system's own check finds it clean; says
# what it found when not.
disk_check() {
    local report status=0
    case $fs in
    vfat)
        # A clean check says only its version and the count of files and clusters.
        report=$(fsck.vfat -n "$1" 2>&1) || status=$?
        if [ "$status" -ne 0 ] || [ "$(wc -l <<<"$report")" -ne 2 ] ||
            ! [[ "$(tail -n 1 <<<"$report")" =~ :\ [0-9]+\ files,\ [0-9]+/[0-9]+\ clusters$ ]]; then
            echo "fsck.vfat: $report"
            return 1
        fi
        ;;
    exfat)
        report=$(fsck.exfat -n "$1" 2>&1) || status=$?
        if [ "$status" -ne 0 ] || [[ "$report" != *": clean."* ]]; then
            echo "fsck.exfat: $report"
            return 1
        fi
        ;;
    esac
}
uml_ended() { ! kill -0 "$uml_pid" 2>/dev/null; }
show_guest() {
    echo "--- user-mode Linux console (end):" >&2
    sed -n "/as init process/,/Kernel panic/p" "$work/uml.log" | tail -n 40 >&2 || true
}

# The card image IMAGE as the case table has it before the program runs.
prepare_image() {
    case $before in
    empty) ;;
    full) image_full "$1" ;;
    old-usercfg) vfat_put "$1" usercfg.txt "$old_config" ;;
    old-choices) image_old_choices "$1" ;;
    crowded) image_crowded "$1" ;;
    read-only)
        vfat_put "$1" usercfg.txt "$old_config"
        mattrib -i "$1" +r ::usercfg.txt
        ;;
    tail-dropped) image_tail_dropped "$1" ;;
    *) fail "no FAT32 card image \"$before\"" ;;
    esac
}
# The exFAT card image as the case table has it, filled through exfat-fuse.
prepare_exfat_image() {
    loop=$(losetup --find --show "$1") || skip "no free loop device"
    mount -t exfat-fuse "$loop" "$card"
    mounted=$card
    # The folder every camera card has, made before the files.
    case $before in dcim*) mkdir "$card/DCIM" ;; esac
    case $before in
    written | dcim-written)
        put usercfg.txt "$written_config"
        put "Save Config.txt" "$written_saved"
        ;;
    dcim)
        put usercfg.txt "$old_config"
        put "Save Config.txt" "$old_choices"
        ;;
    dcim-empty) ;;
    *) fail "no exFAT card image \"$before\"" ;;
    esac
    unmount_card
    losetup -d "$loop"
    loop=
}
vfat_put() {
    printf '%b' "$3" >"$work/$2"
    mcopy -i "$1" "$work/$2" "::$2"
    rm "$work/$2"
}
image_full() {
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
image_old_choices() {
    vfat_put "$1" usercfg.txt "$old_config"
    vfat_put "$1" "Save Config.txt" "$old_choices"
}
# The old files in the second sector of the root folder, with a gap of
# three entries left in the first (the room a temporary name takes).
image_crowded() {
    local i
    for i in 1 2 3; do : >"$work/gap$i"; done
    for i in $(seq 13); do : >"$work/other$i"; done
    mcopy -i "$1" "$work"/gap1 "$work"/gap2 "$work"/gap3 "$work"/other* ::
    rm "$work"/gap* "$work"/other*
    image_old_choices "$1"
    mdel -i "$1" ::gap1 ::gap2 ::gap3
}

# Runs as init in user-mode Linux, on the host's file system (hostfs), and
# powers off whatever happens.
guest() {
    local module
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
    for module in nls/nls_cp437 nls/nls_iso8859-1 fat/fat fat/vfat; do
        load_module "fs/$module"
    done
    card=$work/card
    device=/dev/ubda
    step "$guest_attach"
    mount -t "$fs" -o uid=65534,gid=65534 "$device" "$card" || fail "mount -t $fs"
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
    cp -r -- "$card"/* "$work/seen/"
    umount "$card"
    mounted=
    step "$guest_detach"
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
