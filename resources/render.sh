#!/bin/sh
# Regenerates the pictures in this folder from gear.svg. (The window draws
# gears.svg itself, at the screen's pixel density.)
# A developer's tool, not run by the build; commit what it writes.
# Needs the Debian packages librsvg2-bin (rsvg-convert), icoutils (icotool)
# and icnsutils (png2icns).
set -eu

cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# png SVG SIZE OUT: render SVG at SIZE x SIZE, with alpha.
png() {
    rsvg-convert --format=png --width="$2" --height="$2" --keep-aspect-ratio "$1" --output="$3"
}

for size in 32 64 128 256; do
    png gear.svg "$size" "gear-$size.png"
done

# Windows icon: 16, 32 and 48 as bitmaps, 256 as an embedded PNG.
png gear.svg 16 "$tmp/gear-16.png"
png gear.svg 48 "$tmp/gear-48.png"
icotool --create --output=gear.ico "$tmp/gear-16.png" gear-32.png "$tmp/gear-48.png" --raw=gear-256.png

# macOS icon.
png2icns gear.icns "$tmp/gear-16.png" gear-32.png "$tmp/gear-48.png" gear-128.png gear-256.png
