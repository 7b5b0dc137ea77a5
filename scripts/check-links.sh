#!/bin/sh
# Checks that every relative link in the Markdown files given names a file or
# folder that exists, taken from the linking file's folder: Markdown links
# [text](target) and the src, srcset and href of HTML tags. Anchors (#...)
# are stripped; http(s) and mailto links, and links to an anchor of the same
# page, are skipped. Code (fenced blocks and `spans`) holds no links.
# Prints each broken link as FILE:LINE: TARGET and fails if there is one.
#   check-links.sh FILE.md...
set -eu

[ $# -gt 0 ] || { echo "usage: $0 FILE.md..." >&2; exit 2; }
status=0
for file in "$@"; do
    [ -f "$file" ] || { echo "$file: no such file" >&2; status=1; continue; }
    folder=$(dirname "$file")
    # One "LINE TARGET" per link found.
    awk '
        /^[ \t]*(```|~~~)/ { fenced = !fenced; next }
        fenced { next }
        {
            line = $0
            gsub(/`[^`]*`/, "", line)
            rest = line
            while (match(rest, /\]\([^)]*\)/)) {
                target = substr(rest, RSTART + 2, RLENGTH - 3)
                sub(/[ \t]+".*$/, "", target)   # a title after the target
                gsub(/^<|>$/, "", target)
                print NR, target
                rest = substr(rest, RSTART + RLENGTH)
            }
            rest = line
            while (match(rest, /(src|href|srcset)="[^"]*"/)) {
                attribute = substr(rest, RSTART, RLENGTH)
                value = attribute
                sub(/^[a-z]*="/, "", value)
                sub(/"$/, "", value)
                if (attribute ~ /^srcset=/) {
                    # "a.png 2x, b.png 3x": the files, not the sizes.
                    count = split(value, candidates, ",")
                    for (i = 1; i <= count; i++) {
                        split(candidates[i], words, " ")
                        if (words[1] != "") print NR, words[1]
                    }
                } else {
                    print NR, value
                }
                rest = substr(rest, RSTART + RLENGTH)
            }
        }
    ' "$file" >"${TMPDIR:-/tmp}/check-links.$$"
    while read -r line target; do
        case $target in
        http://* | https://* | mailto:* | '#'* | '') continue ;;
        esac
        path=${target%%#*}
        [ -e "$folder/$path" ] || { echo "$file:$line: $target" >&2; status=1; }
    done <"${TMPDIR:-/tmp}/check-links.$$"
    rm -f "${TMPDIR:-/tmp}/check-links.$$"
done
[ $status -eq 0 ] && echo "links: every relative link names a file that exists"
exit $status
