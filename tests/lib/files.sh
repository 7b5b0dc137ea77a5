# Sourced after run.sh: what the card folder ($card) holds before and after
# a run, byte for byte. Byte strings are printf %b strings: \r\n for CR LF.

card=
defaults='VideoSize=0\r\nColor=0\r\nTimeStamp=1\r\nVideoQuality=0\r\nFlicker=0'
picked='VideoSize=3\r\nColor=2\r\nTimeStamp=3\r\nVideoQuality=1\r\nFlicker=1'

# Data goes through %b, never into the format: "\r\n" is wanted, "%" is not.
put() {
    printf '%b' "$2" >"$card/$1"
    as_user "$card/$1"
}

# Bytes as sed's l shows them: \r for CR, $ for each line's end.
shown() { sed -n 'l 0' | tr -d '\n'; }

bytes_are() {
    [ -f "$card/$1" ] || fail "$1 was not written"
    printf '%b' "$2" >"$scratch/expected"
    cmp -s "$scratch/expected" "$card/$1" || fail "$1 holds $(shown <"$card/$1"), not $(shown <"$scratch/expected")"
}

# entries_are NAME...: the card holds these and nothing else (the shell's
# own globbing: no process, for user-mode Linux).
entries_are() {
    local have name
    shopt -s nullglob dotglob
    have=("$card"/*)
    shopt -u nullglob dotglob
    have=("${have[@]##*/}")
    for name in "$@"; do [ -e "$card/$name" ] || fail "the card holds: $(printf '%s|' "${have[@]}")"; done
    [ "${#have[@]}" -eq $# ] || fail "the card holds: $(printf '%s|' "${have[@]}")"
}

# now VARIABLE: the local time as usercfg.txt's DateTime writes it.
now() { printf -v "$1" '%(%Y/%m/%d-%H:%M:%S)T' -1; }

# config_is_since BEFORE SAVED: usercfg.txt of the choices that SAVED (the
# bytes of Save Config.txt) records, with a DateTime from the clock between
# BEFORE (a time from now) and this moment.
config_is_since() {
    local after line stamp= size color timestamp quality flicker
    IFS=' ' read -r size color timestamp quality flicker <<<"${2//\\r\\n/ }"
    now after
    while IFS= read -r line; do
        [[ "$line" == DateTime=*$'\r' ]] && stamp=${line#DateTime=} && stamp=${stamp%$'\r'}
    done <"$card/usercfg.txt" || true
    [[ -n "$stamp" && ! "$stamp" < "$1" && ! "$stamp" > "$after" ]] || fail "DateTime '$stamp' not between $1 and $after"
    bytes_are usercfg.txt "$size\r\n$quality\r\nRecordWithAudio=0\r\nEV=6 \r\nVideoClipTime=5\r\n$color\r\nAutoPowerOff=1\r\n$flicker\r\n$timestamp\r\nMotionSensitivity=3\r\nTimeStampLogoTXT=Logo\r\nDateTime=$stamp\r\ndelete=1"
}

# selection_file VARIABLE "V C T Q F": sets the variable to the bytes of
# Save Config.txt for five codes, in the file's order (VideoSize, Color,
# TimeStamp, VideoQuality, Flicker).
selection_file() {
    local codes
    read -ra codes <<<"$2"
    [ "${#codes[@]}" -eq 5 ] || fail "not five codes: $2"
    printf -v "$1" 'VideoSize=%s\\r\\nColor=%s\\r\\nTimeStamp=%s\\r\\nVideoQuality=%s\\r\\nFlicker=%s' "${codes[@]}"
}

# written_in FOLDER: both files are in FOLDER, and neither name was written
# anywhere else under the work folder (the other folders, HOME, a Wine
# prefix) since $work/mark, which the script touches before its case.
written_in() {
    local f
    for f in usercfg.txt "Save Config.txt"; do
        [ -s "$1/$f" ] || fail "$f was not written in ${1#"$work"/}"
    done
    nothing_written_but "$1"
}

# nothing_written_but [FOLDER]: neither name written under the work folder
# since $work/mark, but in FOLDER where one is given.
nothing_written_but() {
    local f except=()
    [ -z "${1:-}" ] || except=(! -path "$1/*")
    f=$(find "$work" \( -name usercfg.txt -o -name 'Save Config.txt' \) "${except[@]}" -newer "$work/mark" -print)
    [ -z "$f" ] || fail "files written: $f"
}
