#!/bin/bash
# Renders docs/languages.png: the window in English and in every language of
# po/LINGUAS, one picture each (scripts/screenshot.sh, the real program
# under a private Xvfb, the language asked for as LANGUAGE and LANG), put
# on one sheet with ImageMagick's montage, each labelled with its language.
#   languages-picture.sh PROGRAM OUTPUT.png
set -Eeuo pipefail
source "$(dirname "$0")/../tests/lib/lib.sh"
case_name=languages-picture
program=$(realpath "$1")
output=$2
need montage

# The label of each language: its English name and its catalogue code.
declare -A names=([en]=English [de]=German [es]=Spanish [fr]=French [it]=Italian [ja]=Japanese [ko]=Korean
    [nl]=Dutch [pl]=Polish [pt_BR]="Brazilian Portuguese" [ru]=Russian [tr]=Turkish [zh_CN]="Simplified Chinese")

make_work languages-picture
languages=(en)
read -ra listed < <(grep -v '^#' "$(dirname "$0")/../po/LINGUAS")
languages+=("${listed[@]}")
tiles=()
for language in "${languages[@]}"; do
    env -u LC_ALL -u LC_MESSAGES LANGUAGE="$language" LANG="$language.UTF-8" \
        "$(dirname "$0")/screenshot.sh" "$program" "$work/$language.png" >/dev/null
    tiles+=(-label "${names[$language]:-$language} ($language)" "$work/$language.png")
done
montage -font Liberation-Sans -pointsize 20 -background white "${tiles[@]}" -tile 3x -geometry +12+12 \
    -depth 8 -strip -define png:exclude-chunks=date,time "$output"
echo "wrote $output: ${languages[*]}"
