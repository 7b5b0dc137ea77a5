#!/bin/sh
# Installs a configured and built tree into a scratch folder (as DESTDIR,
# with a prefix that no hard-coded path can hit by chance) and checks what
# lands there: the exact list of files, nothing outside the prefix, the
# desktop entries, the AppStream metadata and the manual page under their
# validators, that the entries name files that are installed, and that no
# entry becomes the handler of folders.
# Usage: check.sh BUILD_DIR
set -eu

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$1
. "$(dirname "$0")/../lib/checks.sh"
root=$scratch/root
prefix=/prefix
top=$root$prefix
apps=$top/share/applications
hicolor=$top/share/icons/hicolor

if ! DESTDIR=$root cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi

# Every file, and only these, with paths as seen from the root folder: a file
# anywhere but under prefix/ went outside the prefix.
cat >"$scratch/expected" <<'LIST'
prefix/bin/vantrel-setup
prefix/bin/vantrel-setup-launcher
prefix/share/applications/vantrel-setup.desktop
prefix/share/doc/vantrel-setup/changelog.gz
prefix/share/doc/vantrel-setup/copyright
prefix/share/doc/vantrel-setup/vantrel-setup.html
prefix/share/icons/hicolor/128x128/apps/vantrel-setup.png
prefix/share/icons/hicolor/256x256/apps/vantrel-setup.png
prefix/share/icons/hicolor/32x32/apps/vantrel-setup.png
prefix/share/icons/hicolor/64x64/apps/vantrel-setup.png
prefix/share/icons/hicolor/scalable/apps/vantrel-setup.svg
prefix/share/man/man1/vantrel-setup-launcher.1.gz
prefix/share/man/man1/vantrel-setup.1.gz
prefix/share/metainfo/io.github.vantrel.vantrel_setup.metainfo.xml
LIST
(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$scratch/actual"
diff -u "$scratch/expected" "$scratch/actual" >&2 || note_failure "installed files differ from the list (- expected, + installed)"
page=$(sed -n 's/^VANTREL_WEB_PAGE:FILEPATH=//p' "$build/CMakeCache.txt")
cmp -s "$top/share/doc/vantrel-setup/vantrel-setup.html" "$page" ||
    note_failure "doc/vantrel-setup/vantrel-setup.html is not the page built at $page"
for program in vantrel-setup vantrel-setup-launcher; do
    [ -x "$top/bin/$program" ] || note_failure "bin/$program is not executable"
done

# Validators: any message at all, even a hint, fails.
for entry in "$apps"/*.desktop; do
    out=$(desktop-file-validate "$entry" 2>&1) || true
    [ -z "$out" ] || note_failure "desktop-file-validate: $out"
done
for metainfo in "$top"/share/metainfo/*.xml; do
    appstreamcli validate --no-net --strict "$metainfo" >"$scratch/appstream.log" 2>&1 ||
        note_failure "appstreamcli validate: $(cat "$scratch/appstream.log")"
done
# The licence, stated alike wherever it is: MIT in the metainfo and in the
# machine-readable copyright file, with the licence text there in full.
for metainfo in "$top"/share/metainfo/*.xml; do
    grep -q '<project_license>MIT</project_license>' "$metainfo" || note_failure "$(basename "$metainfo"): project_license is not MIT"
done
copyright=$top/share/doc/vantrel-setup/copyright
[ "$(grep -c '^License: MIT$' "$copyright")" -eq 2 ] || note_failure "copyright: no 'License: MIT' for the files with its text"
grep -q '^ Permission is hereby granted, free of charge' "$copyright" || note_failure "copyright: the MIT text is missing"
grep -qi 'proprietary\|all rights reserved' "$copyright" && note_failure "copyright: still says proprietary"
# Every program has its manual page, and groff finds nothing to warn of
# (-wall leaves out unknown macros: -wmac adds them).
for program in "$top"/bin/*; do
    page=$top/share/man/man1/$(basename "$program").1.gz
    if [ ! -f "$page" ]; then
        note_failure "no manual page for bin/$(basename "$program")"
        continue
    fi
    out=$(gzip -dc "$page" | groff -man -Tutf8 -b -wall -wmac 2>&1 >/dev/null) || true
    [ -z "$out" ] || note_failure "groff warnings in $(basename "$page"): $out"
done

# One maintainer, named alike wherever the package names one: the
# changelog's signer, the copyright file's contact and the package's
# (CPack's) contact.
signer=$(gzip -dc "$top/share/doc/vantrel-setup/changelog.gz" | sed -n 's/^ -- \(.*>\)  .*/\1/p' | sort -u)
contact=$(sed -n 's/^Upstream-Contact: //p' "$copyright")
cpack=$(sed -n 's/^set(CPACK_PACKAGE_CONTACT "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
maintainer="The vantrel-setup maintainers <maintainers@vantrel-setup.invalid>"
[ "$signer" = "$maintainer" ] && [ "$contact" = "$maintainer" ] && [ "$cpack" = "$maintainer" ] ||
    note_failure "maintainer named otherwise: changelog '$signer', copyright '$contact', CPack '$cpack'"

# Cross references that no validator follows.
for entry in "$apps"/*.desktop; do
    icon=$(sed -n 's/^Icon=//p' "$entry")
    for picture in 32x32/apps/"$icon".png 256x256/apps/"$icon".png scalable/apps/"$icon".svg; do
        [ -f "$hicolor/$picture" ] || note_failure "$(basename "$entry"): Icon=$icon but no $picture"
    done
done
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$top"/share/metainfo/*.xml)
[ -n "$launchable" ] && [ -f "$apps/$launchable" ] || note_failure "metainfo launchable '$launchable' is not installed"

# Each PNG is as large as the folder it is in says (width and height are the
# big-endian numbers at bytes 16 to 23 of the file).
for size in 32 64 128 256; do
    png=$hicolor/${size}x${size}/apps/vantrel-setup.png
    [ -f "$png" ] || continue
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8 }')
    [ "$dims" = "${size}x${size}" ] || note_failure "${size}x${size}/apps/vantrel-setup.png is $dims"
done

# The menu entry starts the launcher, which is installed.
exec_line=$(sed -n 's/^Exec=//p' "$apps/vantrel-setup.desktop")
[ "$exec_line" = vantrel-setup-launcher ] || note_failure "vantrel-setup.desktop: Exec=$exec_line, not the launcher"

# No entry of this package claims folders: where no file manager is the
# default, the folder handler would otherwise be this package. Asked as
# xdg-open and GLib ask, with only the installed entries (and the system's)
# in the data folders, and a fresh user configuration.
xdg=$scratch/xdg
mkdir -p "$xdg/config" "$xdg/data"
update-desktop-database "$apps"
for ask in "xdg-mime query default inode/directory" "gio mime inode/directory"; do
    out=$(env -u XDG_CURRENT_DESKTOP HOME="$xdg" XDG_CONFIG_HOME="$xdg/config" XDG_CONFIG_DIRS=/etc/xdg \
        XDG_DATA_HOME="$xdg/data" XDG_DATA_DIRS="$top/share:/usr/share" $ask 2>&1) || true
    case $out in
    *vantrel-setup*) note_failure "$ask names this package: $out" ;;
    esac
done
rm -f "$apps/mimeinfo.cache"

[ $status -eq 0 ] && echo "install layout: all checks passed"
exit $status
