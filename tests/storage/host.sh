# Cards mounted on the host: a tmpfs, and an exFAT image through exfat-fuse.
# Sourced by card.sh.

# run_tmpfs [SIZE]: the card is a tmpfs of SIZE, 1 MiB unless given.
run_tmpfs() {
    [ "$(id -u)" -eq 0 ] || skip "mounting a tmpfs needs root"
    start_x
    mount -t tmpfs -o "size=${1:-1M},mode=755,uid=65534,gid=65534" card "$card"
    mounted=$card
    prepare_card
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
    start_x
    truncate -s 32M "$work/card.img"
    mkfs.exfat "$work/card.img" >/dev/null
    loop=$(losetup --find --show "$work/card.img") || skip "no free loop device"
    mount -t exfat-fuse -o uid=65534,gid=65534 "$loop" "$card"
    mounted=$card
    prepare_card
    "$scenario"
    end_processes
    unmount_card
    local report
    report=$(fsck.exfat -n "$loop" 2>&1) || fail "fsck.exfat: $report"
    [[ "$report" == *": clean."* ]] || fail "fsck.exfat: $report"
}

# The card as the case table has it before the program runs, on a card
# mounted here.
prepare_card() {
    case $before in
    empty) ;;
    full)
        put_old_files
        fill_card
        ;;
    read-only-fs)
        put_old_files
        mount -o remount,ro "$card"
        ;;
    *) fail "no mounted card \"$before\"" ;;
    esac
}
put_old_files() {
    put usercfg.txt "$old_config"
    put "Save Config.txt" "$old_saved"
    # nobody's, as on a card mounted for the user
    chown 65534:65534 "$card/usercfg.txt" "$card/Save Config.txt"
}
