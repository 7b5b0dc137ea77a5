#!/bin/sh
# Regenerates the pictures in this folder from gear.svg, and the Windows
# program's picture gears.ico from gears.svg. (The Qt program's pictures are
# rendered while building, by render-pictures.cpp.)
# A developer's tool, not run by the build; commit what it writes.
# Needs the Debian packages librsvg2-bin (rsvg-convert), icoutils (icotool)
# and icnsutils (png2icns): `sh scripts/deps.sh pictures`.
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

# The window's picture on Windows, 64 design pixels square at 100 %, 150 %
# and 200 %, stored as PNG: the program loads the size of its screen's dots
# per inch.
png gears.svg 64 "$tmp/gears-64.png"
png gears.svg 96 "$tmp/gears-96.png"
png gears.svg 128 "$tmp/gears-128.png"
icotool --create --output=gears.ico --raw="$tmp/gears-64.png" --raw="$tmp/gears-96.png" --raw="$tmp/gears-128.png"

# macOS icon.
png2icns gear.icns "$tmp/gear-16.png" gear-32.png "$tmp/gear-48.png" gear-128.png gear-256.png
