#!/bin/bash
# make fresh-check: the README's two commands on a machine that has nothing.
# A Debian 12 minbase tree with only make and git (made once by debootstrap
# and kept as an archive, unpacked afresh for every run, so that nothing a
# run installed is there for the next), the apt sources of this machine, a
# git clone of the current commit, then `make program` and `make test` as
# root inside it. Prints each step's time and how many packages it
# installed; the whole log is kept (its path is printed). Every process of
# the tree is ended and every mount under it unmounted, whatever happens;
# exits non-zero naming the step that failed.
# Usage: fresh-check.sh   (as root; VANTREL_FRESH_CACHE, VANTREL_FRESH_MIRROR)
set -euo pipefail

suite=bookworm
mirror=${VANTREL_FRESH_MIRROR:-http://deb.debian.org/debian}
cache=${VANTREL_FRESH_CACHE:-/var/cache/vantrel-fresh}
runs=$cache/runs
steps=(program test)

[ "$(id -u)" -eq 0 ] || { echo "fresh-check: needs root (debootstrap, chroot, mount)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "fresh-check: no debootstrap (scripts/deps.sh fresh)" >&2; exit 1; }
repo=$(git rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)
[ -z "$(git -C "$repo" status --porcelain --untracked-files=no)" ] ||
    echo "fresh-check: the work tree has uncommitted changes; checking commit $commit without them" >&2

mkdir -p "$runs" "$cache/logs"
log=$cache/logs/$(date -u +%Y%m%dT%H%M%SZ)-${commit:0:12}.log
: >"$log"
say() { echo "$*" | tee -a "$log"; }

# ---- Ending what a run leaves ---------------------------------------------
# mounts_under DIR: the mount points at or below DIR, deepest first (the
# fifth field of mountinfo, with its octal escapes).
mounts_under() {
    awk -v dir="$1" '{ p = $5; gsub(/\\040/, " ", p); if (p == dir || index(p, dir "/") == 1) print p }' \
        /proc/self/mountinfo | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2-
}
# processes_in DIR: the processes whose root is DIR (chrooted there).
processes_in() {
    local link pid
    for link in /proc/[0-9]*/root; do
        pid=${link#/proc/}
        pid=${pid%/root}
        case $(readlink "$link" 2>/dev/null) in "$1" | "$1"/*) echo "$pid" ;; esac
    done
    return 0
}
# release DIR: ends the processes chrooted in DIR (TERM, then KILL after ten
# seconds), detaches the loop devices backed by a file in it, unmounts what
# is mounted below it, and removes it only when nothing is mounted there
# any more: rm -rf through a bind mount would empty this machine's /dev.
release() {
    local dir=$1 pids _ mount loop
    mapfile -t pids < <(processes_in "$dir")
    if [ ${#pids[@]} -gt 0 ]; then
        kill -TERM "${pids[@]}" 2>/dev/null || true
        for _ in $(seq 20); do
            mapfile -t pids < <(processes_in "$dir")
            [ ${#pids[@]} -gt 0 ] || break
            sleep 0.5
        done
        [ ${#pids[@]} -eq 0 ] || kill -KILL "${pids[@]}" 2>/dev/null || true
        for _ in $(seq 20); do
            [ -n "$(processes_in "$dir")" ] || break
            sleep 0.5
        done
    fi
    while read -r loop; do
        [ -z "$loop" ] || losetup -d "$loop" 2>/dev/null || true
    done < <(losetup -l -n -O NAME,BACK-FILE 2>/dev/null | awk -v dir="$dir/" 'index($2, dir) == 1 { print $1 }')
    while IFS= read -r mount; do
        umount "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || true
    done < <(mounts_under "$dir")
    if [ -n "$(mounts_under "$dir")" ]; then
        echo "fresh-check: still mounted below $dir, left in place:" >&2
        mounts_under "$dir" >&2
        return 1
    fi
    rm -rf --one-file-system "$dir"
}

# Each tree has a lock (TREE.lock) that its run holds while it goes on (file
# descriptor 7 for the base tree, 8 for a run's), closed for what runs in
# the tree, so that a process left there holds no lock. What a run that was
# killed left behind goes first; a tree whose lock is held belongs to a run
# going on beside this one.
for old in "$runs"/*; do
    [ -d "$old" ] || continue
    # shellcheck disable=SC2094 # the lock file is only locked, then removed
    (
        flock -n 9 || exit 0
        say "fresh-check: releasing $old, left by an earlier run"
        release "$old"
        rm -f "$old.lock"
    ) 9>"$old.lock" || exit 1
done

# ---- The base tree ----------------------------------------------------------
# Keyed on what it is made from: the suite, the mirror, the packages added
# and debootstrap's version.
include=make,git
key=$(printf '%s\n' "$suite" "$mirror" "$include" "$(dpkg-query -W -f='${Version}' debootstrap)" |
    sha256sum | cut -c1-16)
archive=$cache/base-$suite-$key.tar.gz
if [ ! -f "$archive" ]; then
    say "fresh-check: making the base tree ($suite minbase with $include) into $archive"
    base=$runs/base
    exec 7>"$base.lock"
    flock -n 7 || { echo "fresh-check: another run is making the base tree" >&2; exit 1; }
    mkdir -p "$base"
    start=$SECONDS
    if ! debootstrap --variant=minbase --include="$include" "$suite" "$base" "$mirror" >>"$log" 2>&1 7>&-; then
        tail -n 20 "$log" >&2
        release "$base" || true
        say "fresh-check: FAILED at step debootstrap; log: $log"
        exit 1
    fi
    # What debootstrap leaves in /var/cache/apt is not part of a machine.
    rm -rf "$base"/var/cache/apt/archives/*.deb
    tar -C "$base" -czf "$archive.new" .
    mv "$archive.new" "$archive"
    release "$base"
    rm -f "$base.lock"
    say "fresh-check: base tree made in $((SECONDS - start)) s"
fi

# ---- One run ----------------------------------------------------------------
root=$(mktemp -d "$runs/run.XXXXXX")
exec 8>"$root.lock"
flock -n 8
chmod 755 "$root"
step="unpacking the base tree"
step_pid=
finish() {
    local status=$?
    trap - EXIT INT TERM
    [ -z "$step_pid" ] || kill -TERM "$step_pid" 2>/dev/null || true
    release "$root" && rm -f "$root.lock" || status=1
    [ "$status" -eq 0 ] || say "fresh-check: FAILED at step $step (status $status); log: $log"
    exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

tar -C "$root" -xzf "$archive"
# The apt sources as this machine has them, and what it sets for reaching
# them; the name server.
rm -f "$root"/etc/apt/sources.list "$root"/etc/apt/sources.list.d/*
cp -a /etc/apt/sources.list "$root/etc/apt/" 2>/dev/null || true
for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ ! -f "$f" ] || cp -a "$f" "$root/etc/apt/sources.list.d/"
done
for f in /etc/apt/apt.conf.d/*; do
    ! grep -q '^Acquire::' "$f" 2>/dev/null || cp -a "$f" "$root/etc/apt/apt.conf.d/"
done
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
step="binding the tree, /proc, /sys, /dev, /dev/pts, /dev/shm"
# The tree is a mount of its own, so that its / is a mount point, as a
# machine's is: a test that makes a mount namespace of its own makes / in it
# private first, which fails (EINVAL) where / is a plain folder.
mount --bind "$root" "$root"
# What the suite reaches of the machine: processes, devices (/dev/fuse, the
# loop devices), pseudo-terminals and shared memory; /run as a machine
# starts it, empty.
for dir in proc sys dev dev/pts dev/shm; do
    mkdir -p "$root/$dir"
    mount --bind "/$dir" "$root/$dir"
done
mkdir -p "$root/run"
mount -t tmpfs -o mode=755 run "$root/run"

step="git clone"
git clone -q --no-checkout "$repo" "$root/root/vantrel-setup" >>"$log" 2>&1
git -C "$root/root/vantrel-setup" checkout -q --detach "$commit"

# shellcheck disable=SC2016 # a dpkg-query format
packages() { chroot "$root" dpkg-query -W -f='${db:Status-Status}\n' | grep -c '^installed$'; }

# ---- What each step must leave ----------------------------------------------
tree=$root/root/vantrel-setup
# The packages apt was asked for by name, not those it added as what they
# depend on (as g++ brings gcc).
requested() { chroot "$root" apt-mark showmanual | sort; }

# make program (what make run builds) asks for the packages that deps.sh
# lists without a group, and for nothing of a group's: no test tool.
check_program() {
    local base extra package group in_groups
    base=$(sh "$tree/scripts/deps.sh" --list)
    mapfile -t extra < <(comm -13 <(echo "$requested_before") <(requested) | grep -vxF -e "$base" || true)
    [ ${#extra[@]} -gt 0 ] || return 0
    say "fresh-check: make program installed packages that it does not need:"
    for package in "${extra[@]}"; do
        in_groups=
        for group in $(sh "$tree/scripts/deps.sh" --groups); do
            ! sh "$tree/scripts/deps.sh" --list "$group" | grep -qxF "$package" || in_groups="${in_groups:+$in_groups, }group $group"
        done
        say "  $package (${in_groups:-in no group of deps.sh})"
    done
    return 1
}

# The cases that may skip in make test, each with its reason: NAME REASON.
# Any other case that skips, in the suite, the sanitizer run or the Windows
# runs, fails the check: in a tree set up as the README says, a skip means
# a package or a capability the README's commands did not give.
allowed_skips=(
    "WriteWholeFileTest.SymbolicLinksAreLeftAsTheyAre Wine makes no symbolic links (the Windows run; Linux tests links)"
)
# The reports make test leaves (CTEST_REPORT and the Windows runs' XML in
# the Makefile), read by scripts/skipped-tests.py with the tree's Python.
check_test() {
    local reports=(build/Testing/junit.xml build-asan/Testing/junit.xml
        build-windows/Testing/settings_tests.xml build-windows/Testing/app_windows_tests.xml)
    local report skipped name run reason allowed entry unexpected=0
    for report in "${reports[@]}"; do
        [ -f "$tree/$report" ] || { say "fresh-check: make test left no report $report"; return 1; }
    done
    skipped=$(chroot "$root" /usr/bin/python3 -I /root/vantrel-setup/scripts/skipped-tests.py \
        "${reports[@]/#//root/vantrel-setup/}")
    [ -n "$skipped" ] || return 0
    say "fresh-check: cases make test skipped:"
    while IFS=$'\t' read -r name run reason; do
        allowed=
        for entry in "${allowed_skips[@]}"; do
            [ "${entry%% *}" != "$name" ] || allowed=" (allowed: ${entry#* })"
        done
        [ -n "$allowed" ] || unexpected=$((unexpected + 1))
        say "  $name in $run: ${reason:-no reason given}$allowed"
    done <<<"$skipped"
    [ "$unexpected" -eq 0 ] || say "fresh-check: $unexpected of them not allowed (allowed_skips in scripts/fresh-check.sh)"
    [ "$unexpected" -eq 0 ]
}

say "fresh-check: commit $commit in $root ($(packages) packages); log: $log"
total=$SECONDS
for target in "${steps[@]}"; do
    step="make $target"
    before=$(packages)
    requested_before=$(requested)
    start=$SECONDS
    echo "==== $step" >>"$log"
    chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root LANG=C.UTF-8 TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        make -C /root/vantrel-setup "$target" >>"$log" 2>&1 </dev/null 7>&- 8>&- &
    step_pid=$!
    status=0
    wait "$step_pid" || status=$?
    step_pid=
    took=$((SECONDS - start))
    installed=$(($(packages) - before))
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$log" >&2
        say "fresh-check: $step: $took s, $installed packages installed"
        exit "$status"
    fi
    say "fresh-check: $step: $took s, $installed packages installed"
    step="checking what make $target left"
    "check_$target"
done
step=
say "fresh-check: passed in $((SECONDS - total)) s; log: $log"
