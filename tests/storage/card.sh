#!/bin/bash
# The real program on real card file systems: a full tmpfs, a tmpfs with a
# 2 GiB Save Config.txt, an exFAT image through exfat-fuse (host.sh), and
# FAT32 through the kernel's vfat driver, which the host may lack, in
# user-mode Linux (guest.sh). Each case starts the program under its own
# Xvfb with the card as its working folder and drives it with xdotool
# (user.sh); exFAT too in a user-mode Linux kernel built with its driver
# (uml-kernel.sh). Every wait is bounded, every process started here is ended by
# its id, and mounts, loop devices and temp files go whatever happens.
#
# The logged cards record every write, flush and mark the card gets, and
# each state a pull can leave is checked (logged.sh), on exFAT by a reader
# of its own (exfat-read.py) and exfat-fuse as well; the dropping card
# drops the writes to its last part, on exFAT all its writes (dropping.sh).
#
#   card.sh --list          the case names, one a line (CMake reads them)
#   card.sh CASE PROGRAM [LOG-REPLAY]   runs one case; 77 when it cannot run
#                           here (the tmpfs and exFAT cases need root; vfat
#                           does not)
#   card.sh --guest WORK CASE   inside user-mode Linux (the init of the vfat cases)
#   card.sh --state WORK FS IMAGE MARK LABEL   checks one state of a logged card
set -Eeuo pipefail

# name                          kind          card before   what the user does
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
vfat.pulled.write.old-files     vfat-logged   old-choices   written_once
vfat.dropped-writes             vfat-dropping tail-dropped  nothing_kept
# exFAT, files as the utility wrote them (203 and 60 bytes): overwritten in
# place, no entry made; every state holds, none needs a disk check.
exfat.pulled.create.old-files   exfat-logged  written       create_changed_once
exfat.pulled.create.dcim        exfat-logged  dcim-written  create_changed_once
# exFAT behind DCIM where a new entry is made: old files of other sizes (as
# an editor saves them), and none yet (the first write on a camera card).
# The temporary file and its rename stay; only the states at a flush must
# hold.
exfat.pulled.create.dcim.other-sizes exfat-logged dcim      create_once
exfat.pulled.create.dcim.no-files exfat-logged dcim-empty   create_once
# exFAT: a card that keeps nothing (writes dropped); the files written in
# place are refused and read back as they were.
exfat.dropped-writes            exfat-dropping written      nothing_kept_in_place
'

# How each kind of card runs: mounted on the host, or in user-mode Linux
# with the file system given, behind what the four steps set up ("-" for
# nothing): before the guest starts and after it ended, on the host; attach
# and detach, in the guest.
# kind          runs          file system  before           attach           detach           after
kinds='
tmpfs           run_tmpfs     tmpfs        -                -                -                -
bigtmpfs        run_bigtmpfs  tmpfs        -                -                -                -
exfat           run_exfat     exfat        -                -                -                -
vfat            run_guest     vfat         -                -                -                -
vfat-logged     run_guest     vfat         logged_before    logged_attach    logged_detach    logged_after
vfat-dropping   run_guest     vfat         dropping_before  dropping_attach  dropping_detach  dropping_after
exfat-logged    run_guest     exfat        logged_before    logged_attach    logged_detach    logged_after
exfat-dropping  run_guest     exfat        dropping_before  dropping_attach  dropping_detach  dropping_after
'

# No process to find the library: each costs much in user-mode Linux, whose
# init starts this script by its full path.
here=${BASH_SOURCE[0]%/*}
[ "$here" != "${BASH_SOURCE[0]}" ] || here=.
source "$here/../lib/lib.sh"
source "$here/user.sh"
source "$here/host.sh"
source "$here/guest.sh"
source "$here/logged.sh"
source "$here/dropping.sh"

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

# ---- Main ----------------------------------------------------------------------

case_names() { awk 'NF && $1 !~ /^#/ { print $1 }' <<<"$cases"; }

# The case's row and its kind's. The guest has no /dev/fd, so no process
# substitution before the host part.
row() {
    read -r _ kind before scenario <<<"$(awk -v name="$case_name" '$1 == name' <<<"$cases")"
    read -r _ card_run fs host_before guest_attach guest_detach host_after <<<"$(awk -v kind="$kind" '$1 == kind' <<<"$kinds")"
    [ -n "$card_run" ] || fail "no kind $kind"
    reading=$fs
}

set_up() {
    program=$1
    replayer=${2:-}
    deadline=120
    row
    need Xvfb xdotool setpriv
    make_work card
    on_exit host_cleanup
    prepare_work
}
run_card() { "$card_run"; }

case ${1:-} in
--guest)
    case_name=$3
    row
    deadline=90
    guest "$2"
    exit 0
    ;;
--state)
    work=$2
    fs=$3
    reading=$fs
    check_state "$4" "$5" "$6"
    exit
    ;;
esac
run_cases case_names set_up run_card "CASE PROGRAM [LOG-REPLAY]" "$@"
