#!/bin/sh
# Checks the zip that Windows users download (make windows-package, make
# release): named with the project's version, holding exactly the program
# built in BUILD_DIR at the top, its console program in console/, the MIT
# licence and README.txt, both texts with CR LF line ends; README.txt names
# every file in the zip and no other of the program's files.
# Usage: windows-package.sh ZIP BUILD_DIR (the Windows build it came from)
set -eu

[ $# -eq 2 ] || { echo "usage: $0 ZIP BUILD_DIR" >&2; exit 2; }
zip=$1
build=$2
source=$(dirname "$0")/../..
version=$(sed -n 's/^project(vantrel-setup VERSION \([0-9.]*\) .*/\1/p' "$source/CMakeLists.txt")
[ -n "$version" ] || { echo "FAIL: no project version in CMakeLists.txt" >&2; exit 1; }
[ "$(basename "$zip")" = "vantrel-setup-$version-windows-x64.zip" ] ||
    { echo "FAIL: $zip is not named for version $version" >&2; exit 1; }
. "$source/tests/lib/checks.sh"

[ -f "$zip" ] || { echo "FAIL: $zip was not made" >&2; exit 1; }
unzip -tq "$zip" >/dev/null || note_failure "$zip is damaged"
# The files, each where README.txt says it is: one program to double-click
# at the top.
files="LICENSE README.txt console/vantrel-setup.com vantrel-setup.exe"
listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$listed" = "$files " ] || note_failure "$zip holds $listed, not $files"
unzip -q "$zip" -d "$scratch"

cmp -s "$scratch/vantrel-setup.exe" "$build/app/vantrel-setup.exe" ||
    note_failure "vantrel-setup.exe in the zip is not the one built in $build/app"
cmp -s "$scratch/console/vantrel-setup.com" "$build/app/vantrel-setup.com" ||
    note_failure "console/vantrel-setup.com in the zip is not the one built in $build/app"

# Every line of a text ends in CR LF (the last one too).
crlf_only() {
    [ -s "$1" ] && [ "$(tr -d '\r' <"$1" | wc -l)" -eq "$(grep -c "$(printf '\r')\$" "$1")" ] &&
        [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ]
}
for text in LICENSE README.txt; do
    crlf_only "$scratch/$text" || note_failure "$text: not every line ends in CR LF"
done

tr -d '\r' <"$scratch/LICENSE" >"$scratch/LICENSE.lf"
cmp -s "$scratch/LICENSE.lf" "$source/LICENSE" || note_failure "LICENSE is not the project's licence"
[ "$(head -n 1 "$scratch/LICENSE.lf")" = "MIT License" ] || note_failure "LICENSE is not the MIT licence"

# The README names this version and the question the program asks, as the
# program words it.
question=$(sed -n 's/.*AskForFolder(Widen(Tr("\([^"]*\)").*/\1/p' "$source/app/windows/cardfolder.cpp")
tr -d '\r' <"$scratch/README.txt" >"$scratch/README.lf"
grep -q "version $version\$" "$scratch/README.lf" || note_failure "README.txt does not name version $version"
# Every file in the zip is named in README.txt, as Windows writes its path;
# every file of the program README.txt names is in the zip, or is the web
# page, which is a download of its own.
for file in $files; do
    grep -qF "$(printf '%s' "$file" | tr / '\\')" "$scratch/README.lf" || note_failure "README.txt does not name $file"
done
for named in $(grep -oE '[A-Za-z\\]*vantrel-setup[A-Za-z0-9.@_-]*\.(exe|com|html)' "$scratch/README.lf" | sort -u); do
    [ "$named" = "vantrel-setup-$version.html" ] && continue
    case " $files " in
    *" $(printf '%s' "$named" | tr '\\' /) "*) ;;
    *) note_failure "README.txt names $named, which the zip does not hold" ;;
    esac
done
grep -q "vantrel-setup-$version.html" "$scratch/README.lf" ||
    note_failure "README.txt does not say where the web page is"
[ -n "$question" ] && grep -qF "\"$question\"" "$scratch/README.lf" ||
    note_failure "README.txt does not quote the folder question \"$question\""

[ $status -eq 0 ] && echo "windows package: $zip, all checks passed"
exit $status
