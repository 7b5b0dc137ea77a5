# A card that drops writes, as a fake-capacity or worn-out card does: on
# FAT32 a last part, where all its free space lies, that drops them and
# reads zeros (the device mapper's zero target); on exFAT, where the files
# are overwritten in place, the whole card, which drops every write and
# reads what it held (the flakey target, down from the start). Sourced by
# card.sh.

# A card whose free space all lies in a last part that drops writes. The
# root folder is grown first (names made and deleted), so that new entries
# find room in its clusters; then the old files, and a video that fills all
# but the last 64 KiB. The sectors before the first free cluster are kept.
image_tail_dropped() {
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
dropping_before() {
    need dmsetup blockdev
    [ "$fs" != exfat ] || cp "$work/card.img" "$work/pristine.img"
}
dropping_attach() {
    local kept sectors
    if [ "$fs" = exfat ]; then
        load_module drivers/md/dm-mod
        load_module drivers/md/dm-flakey
        # Up for 0 seconds, down for 1: down all the time.
        dmsetup --noudevsync create card --table "0 $(blockdev --getsz /dev/ubda) flakey /dev/ubda 0 0 1 1 drop_writes" ||
            fail "dmsetup create"
        dmsetup mknodes
        device=/dev/mapper/card
        return
    fi
    read -r kept sectors <"$work/kept"
    load_module drivers/md/dm-mod
    load_module drivers/md/dm-zero
    printf '0 %s linear /dev/ubda 0\n%s %s zero\n' "$kept" "$kept" $((sectors - kept)) >/tmp/table
    dmsetup --noudevsync create card /tmp/table || fail "dmsetup create"
    dmsetup mknodes
    device=/dev/mapper/card
}
dropping_detach() { dmsetup --noudevsync remove card || fail "dmsetup remove"; }
# The image as the card reads: zeros where it dropped the writes. It holds
# the old files byte for byte and nothing new.
dropping_after() {
    local kept sectors
    if [ "$fs" = exfat ]; then
        cmp -s "$work/card.img" "$work/pristine.img" || fail "the card changed"
        cmp -s <(printf '%b' "$written_config") <(bytes_on "$work/card.img" usercfg.txt) || fail "usercfg.txt changed"
        cmp -s <(printf '%b' "$written_saved") <(bytes_on "$work/card.img" "Save Config.txt") || fail "Save Config.txt changed"
        return
    fi
    read -r kept sectors <"$work/kept"
    dd if=/dev/zero of="$work/card.img" bs=512 seek="$kept" count=$((sectors - kept)) conv=notrunc status=none
    cmp -s <(printf '%b' "$old_config") <(mcopy -n -i "$work/card.img" ::usercfg.txt -) || fail "usercfg.txt changed"
    cmp -s <(printf '%b' "$old_saved") <(mcopy -n -i "$work/card.img" "::Save Config.txt" -) || fail "Save Config.txt changed"
}
