#!/bin/sh
# make release-check: builds the release of the last commit twice and
# compares the two byte for byte. Each build runs in a fresh clone, the two
# clones in folders of different lengths, made at different times (the
# second just before its build), under umask 022 and 077, in two time zones
# and locales, by two users: the first by root, the second by vantrel-build,
# a system user made for it, in a folder that user owns, seen through
# disorderfs, which lists every folder in reverse order. On a difference
# diffoscope shows where; the two folders are then kept for a closer look.
# Usage: release-check.sh   (as root)
set -eu

user=vantrel-build
[ "$(id -u)" -eq 0 ] || { echo "release-check: needs root (the second build's user, disorderfs)" >&2; exit 1; }
command -v disorderfs >/dev/null || { echo "release-check: no disorderfs (scripts/deps.sh release)" >&2; exit 1; }
top=$(git rev-parse --show-toplevel)
commit=$(git -C "$top" rev-parse HEAD)
[ -z "$(git -C "$top" status --porcelain --untracked-files=no)" ] ||
    echo "release-check: uncommitted changes are not checked, only commit $commit" >&2
id -u "$user" >/dev/null 2>&1 ||
    useradd --system --user-group --home-dir /nonexistent --no-create-home --shell /usr/sbin/nologin "$user"
work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-release.XXXXXX")
# The second build's user must reach its folder inside.
chmod 755 "$work"
keep=no
trap '[ $keep = yes ] || rm -rf "$work"' EXIT

clone() {
    git clone -q --no-checkout "$top" "$1"
    git -C "$1" checkout -q --detach "$commit"
}

# The first: root, in the clone itself. Its make release installs every
# package a release needs, so that the second, which may not, finds them.
first=$work/a
clone "$first"
start=$(date +%s)
(cd "$first" && umask 022 && TZ=UTC LC_ALL=C.UTF-8 LANG=C.UTF-8 make --no-print-directory release)
echo "release-check: $first built by root in $(($(date +%s) - start)) s"

# The second: vantrel-build, with a home of its own and none of root's
# environment, in FOLDER/b, disorderfs over the clone in FOLDER/clone. The
# mount is made in a mount namespace of this build's own, so that no other
# process sees it and a killed run leaves nothing mounted.
second=$work/the-second-clone-in-a-longer-folder
mkdir -p "$second/clone" "$second/b" "$second/home"
clone "$second/clone"
chown -R "$user:$user" "$second"
start=$(date +%s)
# shellcheck disable=SC2016 # expanded by the shell in the namespace
unshare --mount --propagation private sh -eu -c '
    user=$1 second=$2
    disorderfs -f -q --multi-user=yes --reverse-dirents=yes "$second/clone" "$second/b" &
    fs=$!
    trap "fusermount -u \"\$second/b\" 2>/dev/null || umount -l \"\$second/b\"; kill \$fs 2>/dev/null || true" EXIT
    trap "exit 130" INT
    trap "exit 143" TERM
    for _ in $(seq 100); do
        ! mountpoint -q "$second/b" || break
        sleep 0.1
    done
    mountpoint -q "$second/b" || { echo "release-check: disorderfs did not mount $second/b" >&2; exit 1; }
    echo "release-check: $second/clone lists as $(ls -U "$second/clone" | head -n 3 | tr "\n" " ")through disorderfs as $(ls -U "$second/b" | head -n 3 | tr "\n" " ")"
    setpriv --reuid="$user" --regid="$user" --init-groups \
        env -i PATH="$PATH" HOME="$second/home" USER="$user" LOGNAME="$user" TMPDIR="$second/home" \
        TZ=Pacific/Kiritimati LC_ALL=C LANG=C \
        sh -c "cd \"\$1\" && umask 077 && make --no-print-directory release" sh "$second/b"
' sh "$user" "$second"
echo "release-check: $second/b built by $user through disorderfs in $(($(date +%s) - start)) s"

first=$first/release
second=$second/clone/release
if diff -r "$first" "$second" >/dev/null; then
    echo "release-check: the two releases of $commit are the same bytes:"
    cat "$first/SHA256SUMS"
    exit 0
fi
keep=yes
echo "release-check: the two releases of $commit differ (kept in $work)" >&2
diffoscope --text - --exclude-directory-metadata=yes "$first" "$second" >&2 || true
exit 1
