# A card that logs every write: the guest puts the device mapper's
# log-writes target over it, with the log on a second device; the host then
# rebuilds with log-replay every state a pull could have left, and checks
# each (card.sh --state). Sourced by card.sh.

logged_before() {
    need dmsetup blockdev
    [ -x "$replayer" ] || fail "no log-replay program given"
    cp "$work/card.img" "$work/pristine.img"
    truncate -s 64M "$work/log.img"
    uml_devices+=(ubd1="$work/log.img")
}
logged_attach() {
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
logged_detach() {
    sync "$device"
    mark unmounted
    dmsetup --noudevsync remove card || fail "dmsetup remove"
}
# Every state a pull could have left: until the window is gone each file
# holds its old bytes (or is absent, as before) or its new ones; from then
# on both are new. log-replay rebuilds the states and runs --state on each.
logged_after() {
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
