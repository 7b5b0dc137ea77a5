#!/bin/sh
# Installs every Debian package that building, running and testing need.
# As root it installs what is missing; otherwise it prints the command to run.
# Usage: deps.sh [GROUP...]; each group named adds its packages to those.
set -eu

packages="cmake make g++ pkg-config qt6-base-dev qt6-svg-dev libgtest-dev libgmock-dev
fonts-dejavu-core fonts-liberation2 xvfb xdotool x11-utils openbox util-linux"
# make test's screen reader check: a private session bus, the accessibility
# bus and registry, and Debian's Python bindings to read the tree.
packages="$packages dbus-daemon dbus-bin at-spi2-core python3-pyatspi"
# make test's Orca check: Debian's screen reader, speaking through
# speech-dispatcher with espeak-ng.
packages="$packages orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng"
# make test's install check: the desktop entry and AppStream validators, groff
# for the manual page, and xdg-mime and GLib's gio to ask which program
# opens folders.
packages="$packages desktop-file-utils appstream groff-base libglib2.0-bin xdg-utils"
# The write path's fault tests: libfiu's POSIX wrappers make system calls fail.
packages="$packages libfiu-dev fiu-utils"
# The card tests (tests/storage): exFAT through FUSE, and FAT32 made with
# dosfstools and mtools, mounted by user-mode Linux's vfat (insmod from kmod),
# behind device-mapper targets set up with dmsetup.
packages="$packages exfatprogs exfat-fuse dosfstools mtools user-mode-linux kmod dmsetup"
# The exFAT cards run in a user-mode Linux kernel built once per machine from
# Debian's kernel source (tests/storage/uml-kernel.sh), and are read again by
# a reader in Python.
packages="$packages linux-source-6.1 gcc make flex bison bc xz-utils python3"
# make test's Windows run: the mingw-w64 cross compiler (posix threads),
# GoogleTest's sources to build with it, and 64-bit Wine to run the tests.
packages="$packages g++-mingw-w64-x86-64-posix googletest wine wine64"
# make test's check of the Windows zip lists and unpacks it.
packages="$packages unzip"
# The Windows program's look test reads a capture of its window with ImageMagick.
packages="$packages imagemagick"

# ---- Optional groups --------------------------------------------------------
# lint: the checkers of `make lint` (its compile database is made with clang,
# the fuzz and bench programs included).
# fuzz: clang with its libFuzzer and sanitizer runtimes.
# screenshot: ImageMagick's import, for the README's picture of the window.
# bench: libxcb with XTEST and DAMAGE, for the launcher of `make bench`.
# package: dpkg-deb, dpkg-shlibdeps and file for `make package` (CPack DEB).
# pictures: rsvg-convert, icotool and png2icns for resources/render.sh.
for group in "$@"; do
    case $group in
    lint) packages="$packages clang clang-format clang-tidy cppcheck libclang-rt-14-dev libxcb1-dev libxcb-xtest0-dev libxcb-damage0-dev" ;;
    fuzz) packages="$packages clang libclang-rt-14-dev" ;;
    screenshot) packages="$packages imagemagick" ;;
    bench) packages="$packages libxcb1-dev libxcb-xtest0-dev libxcb-damage0-dev" ;;
    package) packages="$packages dpkg-dev file" ;;
    pictures) packages="$packages librsvg2-bin icoutils icnsutils" ;;
    *)
        echo "Unknown package group: $group (known: lint, fuzz, screenshot, bench, package, pictures)" >&2
        exit 2
        ;;
    esac
done

missing=""
for p in $packages; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages:$missing" >&2
    echo "Install them with: sudo apt-get install -y$missing" >&2
    exit 1
fi
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing
