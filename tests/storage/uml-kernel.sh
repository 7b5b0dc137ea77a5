#!/bin/bash
# Prints the path of a user-mode Linux kernel that mounts exFAT, building it
# first where this machine has none for the current configuration: UML's
# smallest configuration (allnoconfig) with only what the exFAT card cases
# use on top (uml-exfat.config), from Debian's linux-source-6.1. The kernel
# is kept in a cache outside the work tree, under a key made from everything
# it is built from, so it is built once per machine and again only when that
# changes. Exits 77 where it cannot be built.
# Usage: uml-kernel.sh
set -euo pipefail

here=$(dirname "$(realpath "$0")")
fragment=$here/uml-exfat.config
tarball=/usr/src/linux-source-6.1.tar.xz

skip() {
    echo "SKIP: cannot build the exFAT user-mode Linux kernel: $*" >&2
    exit 77
}
[ -r "$tarball" ] || skip "no $tarball (scripts/deps.sh installs linux-source-6.1)"
for tool in make gcc flex bison bc xz perl flock; do
    command -v "$tool" >/dev/null || skip "no $tool (scripts/deps.sh)"
done

if [ "$(id -u)" -eq 0 ]; then
    cache=${VANTREL_UML_CACHE:-/var/cache/vantrel-uml}
else
    cache=${VANTREL_UML_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantrel-uml}
fi
key=$({
    cat "$0" "$fragment"
    dpkg-query -W -f='${Version}' linux-source-6.1
} | sha256sum | cut -c1-16)
kernel=$cache/$key/linux
[ -x "$kernel" ] && { echo "$kernel"; exit 0; }

mkdir -p "$cache"
# A second run while one builds waits for it instead of building again.
exec 9>"$cache/lock"
flock 9
[ -x "$kernel" ] && { echo "$kernel"; exit 0; }

# A build cut short goes on where it stopped.
build=$cache/$key.build
src=$build/linux-source-6.1
echo "Building user-mode Linux with exFAT in $build, once per machine (a few minutes on two cores)" >&2
start=$(date +%s)
if [ ! -f "$build/unpacked" ]; then
    rm -rf "$build"
    mkdir "$build"
    tar -xJf "$tarball" -C "$build"
    touch "$build/unpacked"
fi
# Every setting off but those the fragment turns on, and what they need.
make -C "$src" ARCH=um KCONFIG_ALLCONFIG="$fragment" allnoconfig >"$build/config.log"
# Kconfig drops a setting whose dependencies are not met without a word; the
# cases need every one.
while IFS= read -r line; do
    case $line in
    CONFIG_*) grep -qxF "$line" "$src/.config" ;;
    *) continue ;;
    esac || {
        echo "uml-kernel.sh: the configuration lost $line" >&2
        exit 1
    }
done <"$fragment"
if ! make -C "$src" ARCH=um -j"${UML_JOBS:-2}" linux >"$build/make.log" 2>&1; then
    tail -n 40 "$build/make.log" >&2
    echo "uml-kernel.sh: the build failed; the whole log is $build/make.log" >&2
    exit 1
fi
mkdir -p "$cache/$key"
cp "$src/linux" "$kernel.new"
mv "$kernel.new" "$kernel"
echo "$(($(date +%s) - start)) seconds" >"$cache/$key/build-time"
rm -rf "$build"
echo "Built $kernel in $(cat "$cache/$key/build-time")" >&2
echo "$kernel"
