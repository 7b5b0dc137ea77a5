# A card that logs every write: the guest puts the device mapper's
# log-writes target over it, with the log on a second device; the host then
# rebuilds with log-replay every state a pull could have left, and checks
# each (card.sh --state). Sourced by card.sh.
#
# On exFAT, Linux's driver renames within a folder by writing the entry set
# under the new name and marking the old one deleted: two places, written as
# separate sectors with no flush between, and a set of four 32-byte entries
# may straddle two sectors. A pull between them can leave usercfg.txt gone
# (its complete new bytes under the temporary name) or a torn entry set that
# makes the folder unreadable until a disk check. No order of flushes around
# the rename avoids that; where every entry lies in the folder's first
# sector, as on a card with nothing but the two files, it cannot happen. The
# program therefore overwrites files of the sizes it writes in place, which
# makes no entry; there every state must hold and none may need a disk
# check. Where it still makes one (old files of other sizes, or none) on a
# card with a folder before the files, only the states at a flush must
# hold; the others are counted.

logged_before() {
    need dmsetup blockdev
    [ -x "$replayer" ] || fail "no log-replay program given"
    cp "$work/card.img" "$work/pristine.img"
    truncate -s 64M "$work/log.img"
    uml_devices+=(ubd1="$work/log.img")
}
logged_attach() {
    load_module drivers/md/dm-mod
    load_module drivers/md/dm-log-writes
    dmsetup --noudevsync create card --table "0 $(blockdev --getsz /dev/ubda) log-writes /dev/ubda /dev/ubdb" ||
        fail "dmsetup create"
    dmsetup mknodes
    device=/dev/mapper/card
}
# Unmounting's writes are flushed before the last mark; removing the target
# writes out the rest of the log.
logged_detach() {
    sync "$device"
    mark unmounted
    dmsetup --noudevsync remove card || fail "dmsetup remove"
}
# Every state a pull could have left: until the window is gone each file
# holds its old bytes (or is absent, as before) or its new ones; from then
# on both are new. log-replay rebuilds the states and runs --state on each.
logged_after() {
    local name started=$SECONDS must_hold=()
    mkdir "$work/old" "$work/new" "$work/fuse"
    names_on "$work/card.img" >"$work/new.names"
    # Nothing new on the card but the two files.
    [ "$(<"$work/new.names")" = "$({ names_on "$work/pristine.img"; echo usercfg.txt; echo "Save Config.txt"; } |
        LC_ALL=C sort -u)" ] || fail "the card holds: $(tr '\n' '|' <"$work/new.names")"
    for name in usercfg.txt "Save Config.txt"; do
        if names_on "$work/pristine.img" | grep -qxF "$name"; then
            bytes_on "$work/pristine.img" "$name" >"$work/old/$name"
        fi
        bytes_on "$work/card.img" "$name" >"$work/new/$name"
    done
    case $before in dcim | dcim-empty) must_hold=(--flushed-must-hold) ;; esac
    if ! "$replayer" "${must_hold[@]}" "$work/log.img" "$work/pristine.img" "$work/card.img" "$work/state.img" \
        "$(realpath "$0")" --state "$work" "$fs" >"$work/replay" 2>&1; then
        cat "$work/replay" >&2
        fail "a pull could leave the card in a state that does not hold (above)"
    fi
    cat "$work/replay"
    if [ "$fs" = exfat ]; then
        local checks
        checks=$(grep -c ': needs a disk check:' "$work/replay" || true)
        echo "states that need a disk check (fsck.exfat -n): $checks"
        [ "$checks" -eq 0 ] || [ ${#must_hold[@]} -gt 0 ] || fail "$checks states need a disk check (above)"
    fi
    echo "(states checked in $((SECONDS - started)) s)"
}

# --state: one state of a logged card, IMAGE, after the log's mark MARK;
# LABEL says which: until the window is gone each file old or new, from
# then on both new.
check_state() {
    local want=old-or-new
    case $2 in gone | unmounted | dm-log-writes-end) want=new ;; esac
    case $fs in
    vfat) check_vfat_state "$@" "$want" ;;
    exfat) check_exfat_state "$@" "$want" ;;
    esac
}

# Read with mtools as it is, and again after fsck.vfat -a has repaired a
# copy, as a computer would.
check_vfat_state() {
    local image=$1 mark=$2 label=$3 want=$4 why status=0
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

# Read by the reader of our own and by exfat-fuse as it is, and by the
# reader again after fsck.exfat -y has repaired a copy. What fsck.exfat -n
# finds is said for every state.
check_exfat_state() {
    local image=$1 mark=$2 label=$3 want=$4 why bad=() status=0 state_loop
    why=$(files_hold "$image" "$want") || bad+=("exfat-read: $why")
    state_loop=$(losetup --find --show --read-only "$image")
    if mount -t exfat-fuse -o ro "$state_loop" "$work/fuse" 2>"$work/fuse.log"; then
        reading=folder
        why=$(files_hold "$work/fuse" "$want") || bad+=("exfat-fuse: $why")
        reading=exfat
        umount "$work/fuse"
    else
        bad+=("exfat-fuse does not mount it: $(tr '\n' ' ' <"$work/fuse.log")")
    fi
    losetup -d "$state_loop"
    cp "$image" "$work/repaired.img"
    fsck.exfat -y "$work/repaired.img" >"$work/fsck" 2>&1 || status=$?
    if [ "$status" -gt 1 ]; then
        bad+=("fsck.exfat -y failed: $(tail -n 3 "$work/fsck" | tr '\n' ' ')")
    else
        why=$(files_hold "$work/repaired.img" "$want") || bad+=("after fsck.exfat -y: $why")
    fi
    why=$(disk_check "$image") || echo "$label (after mark \"$mark\"): needs a disk check: $(tail -n +2 <<<"$why" | tr '\n' ' ')"
    [ ${#bad[@]} -gt 0 ] || return 0
    echo "$label (after mark \"$mark\"): $(printf '%s; ' "${bad[@]}")"
    return 1
}

# files_hold SOURCE WANT: whether usercfg.txt and Save Config.txt are each
# old or new (WANT old-or-new) or both new, with nothing else beside them
# (WANT new); says what is wrong when not. SOURCE is a card image, or a
# mounted card where reading is folder. Few processes: there are many
# states to check.
files_hold() {
    local names name present=()
    if ! names=$(names_on "$1" 2>&1); then
        echo "the root folder cannot be read: $names"
        return 1
    fi
    if [ "$2" = new ] && [ "$names" != "$(<"$work/new.names")" ]; then
        echo "the card holds: $(tr '\n' '|' <<<"$names")"
        return 1
    fi
    for name in usercfg.txt "Save Config.txt"; do
        if [[ $'\n'"$names"$'\n' == *$'\n'"$name"$'\n'* ]]; then
            present+=("$name")
        elif [ "$2" = new ] || [ -e "$work/old/$name" ]; then
            echo "$name is missing"
            return 1
        fi
    done
    rm -rf "$work/read"
    mkdir "$work/read"
    case $reading in
    vfat) [ ${#present[@]} -eq 0 ] || mcopy -n -i "$1" "${present[@]/#/::}" "$work/read/" 2>/dev/null || true ;;
    *)
        for name in "${present[@]}"; do
            bytes_on "$1" "$name" >"$work/read/$name" 2>/dev/null || rm -f "$work/read/$name"
        done
        ;;
    esac
    for name in "${present[@]}"; do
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
