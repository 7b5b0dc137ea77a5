#!/bin/sh
# make release-check: builds the release of the last commit twice and
# compares the two byte for byte. Each build runs in a fresh clone, the two
# clones in folders of different lengths, made at different times (the
# second just before its build), under umask 022 and 077, in two time zones
# and locales. On a difference diffoscope shows where; the two folders are
# then kept for a closer look.
set -eu

top=$(git rev-parse --show-toplevel)
commit=$(git -C "$top" rev-parse HEAD)
[ -z "$(git -C "$top" status --porcelain --untracked-files=no)" ] ||
    echo "release-check: uncommitted changes are not checked, only commit $commit" >&2
work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-release.XXXXXX")
keep=no
trap '[ $keep = yes ] || rm -rf "$work"' EXIT

# Builds the release in a fresh clone: build FOLDER UMASK TZ LANG
build() {
    git clone -q --no-checkout "$top" "$1"
    git -C "$1" checkout -q --detach "$commit"
    start=$(date +%s)
    (cd "$1" && umask "$2" && TZ=$3 LC_ALL=$4 LANG=$4 make --no-print-directory release)
    echo "release-check: $1 built in $(($(date +%s) - start)) s"
}
build "$work/a" 022 UTC C.UTF-8
build "$work/the-second-clone-in-a-longer-folder/b" 077 Pacific/Kiritimati C

first=$work/a/release
second=$work/the-second-clone-in-a-longer-folder/b/release
if diff -r "$first" "$second" >/dev/null; then
    echo "release-check: the two releases of $commit are the same bytes:"
    cat "$first/SHA256SUMS"
    exit 0
fi
keep=yes
echo "release-check: the two releases of $commit differ (kept in $work)" >&2
diffoscope --text - --exclude-directory-metadata=yes "$first" "$second" >&2 || true
exit 1
