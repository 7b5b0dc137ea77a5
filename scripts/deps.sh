#!/bin/sh
# Installs the Debian packages that building and running the program need,
# and those of each group named: deps.sh [GROUP...].
# As root it installs what is missing; otherwise it prints the command to run.
# deps.sh --list [GROUP...] prints those packages, one a line, and installs
# nothing; deps.sh --groups prints the groups (make fresh-check compares
# what a step installed with them).
set -eu

groups="test lint fuzz screenshot bench package pictures web browser release fresh"
list=no
case ${1:-} in
--groups)
    echo "$groups"
    exit 0
    ;;
--list)
    list=yes
    shift
    ;;
esac

# make run: the compiler and CMake, Qt's widgets (with its X11 platform
# plugin) and QtSvg, which renders the window's pictures while building,
# libxcb's headers (the program tries the X display before Qt does), the
# faces the window's fonts are drawn in, Python, which makes the
# translations' table from po/ while building (scripts/po2cpp.py), and
# gettext's msgfmt, which merges them into the menu entry and the metainfo.
packages="cmake make g++ pkg-config qt6-base-dev qt6-svg-dev libxcb1-dev fonts-dejavu-core fonts-liberation2 python3 gettext"

# ---- make test --------------------------------------------------------------
# Everything the suite runs with, one family of packages a line.
# The unit and widget tests.
test="libgtest-dev libgmock-dev"
# The end-to-end tests: a private X server and window manager, driven with
# xdotool; setpriv from util-linux for the cases run as nobody.
test="$test xvfb xdotool x11-utils openbox util-linux"
# The screen reader check: a private session bus, the accessibility bus and
# registry, and Debian's Python bindings to read the tree.
test="$test dbus-daemon dbus-bin at-spi2-core python3-pyatspi"
# The notice that the files are written: a notification service of the
# test's own, in Python over GLib's Gio, on that private bus.
test="$test python3-gi"
# The Orca check: Debian's screen reader, speaking through speech-dispatcher
# with espeak-ng.
test="$test orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng"
# The install check: the desktop entry and AppStream validators, groff for the
# manual pages, and xdg-mime and GLib's gio to ask which program opens folders.
test="$test desktop-file-utils appstream groff-base libglib2.0-bin xdg-utils"
# The write path's fault tests: libfiu's POSIX wrappers make system calls fail.
test="$test libfiu-dev fiu-utils"
# The card tests (tests/storage): exFAT through FUSE, and FAT32 made with
# dosfstools and mtools, mounted by user-mode Linux's vfat (insmod from kmod),
# behind device-mapper targets set up with dmsetup.
test="$test exfatprogs exfat-fuse dosfstools mtools user-mode-linux kmod dmsetup"
# The exFAT cards run in a user-mode Linux kernel built once per machine from
# Debian's kernel source (tests/storage/uml-kernel.sh), and are read again by
# a reader in Python.
test="$test linux-source-6.1 gcc make flex bison bc xz-utils python3"
# The Windows run: the mingw-w64 cross compiler (posix threads), GoogleTest's
# sources to build with it, and 64-bit Wine to run the tests.
test="$test g++-mingw-w64-x86-64-posix googletest wine wine64"
# The catalogue's check: gettext's msgfmt, xgettext and msgmerge; the faces
# of Japanese, Korean and Chinese, in which the window's texts must fit; and
# glibc's locale sources, from which the cases in German make their locale.
test="$test gettext fonts-noto-cjk locales"
# Start-up in German against English, counted in instructions by callgrind.
test="$test valgrind"
# The check of the Windows zip lists and unpacks it.
test="$test unzip"
# The Windows program's look test reads a capture of its window with ImageMagick.
test="$test imagemagick"

# ---- The other groups -------------------------------------------------------
# lint: the checkers of `make lint` (its compile database is made with clang,
# the fuzz and bench programs and the tests included: GoogleTest and libfiu
# for configuring those).
# fuzz: clang with its libFuzzer and sanitizer runtimes.
# screenshot: ImageMagick's import, for the README's picture of the window.
# bench: libxcb with XTEST and DAMAGE, for the launcher of `make bench`.
# package: dpkg-deb, dpkg-shlibdeps and file for `make package` (CPack DEB),
# and lintian, which make test runs on the package.
# pictures: rsvg-convert, icotool and png2icns for resources/render.sh.
# web: Debian's emscripten (with its clang, lld, binaryen and node modules)
# for make web, and chromium to open the page headless.
# release: what make release builds with (mingw-w64, emscripten, the
# package's tools) and checks with (unzip, lintian); for make release-check
# disorderfs, which its second build sees its clone through, and
# diffoscope, which shows a difference between two releases.
# browser: Debian's Chromium, driven headless over the DevTools protocol by
# the web page's cases and make bench, and Firefox ESR, over WebDriver BiDi
# by the page's cases (both with python3-websocket); WebKitGTK's MiniBrowser
# (Safari's engine), driven over classic WebDriver by WebKitWebDriver, on Xvfb;
# locales, whose sources make WebKitGTK a German locale (it takes its language
# from the C library's locale).
# fresh: debootstrap, which makes the Debian tree of make fresh-check.
for group in "$@"; do
    case $group in
    test) packages="$packages $test" ;;
    lint) packages="$packages clang clang-format clang-tidy cppcheck libclang-rt-14-dev libxcb1-dev libxcb-xtest0-dev libxcb-damage0-dev libgtest-dev libgmock-dev libfiu-dev" ;;
    fuzz) packages="$packages clang libclang-rt-14-dev" ;;
    screenshot) packages="$packages imagemagick" ;;
    bench) packages="$packages libxcb1-dev libxcb-xtest0-dev libxcb-damage0-dev" ;;
    package) packages="$packages dpkg-dev file lintian" ;;
    release) packages="$packages g++-mingw-w64-x86-64-posix emscripten dpkg-dev file lintian unzip disorderfs diffoscope-minimal" ;;
    pictures) packages="$packages librsvg2-bin icoutils icnsutils" ;;
    web) packages="$packages emscripten chromium" ;;
    browser) packages="$packages chromium firefox-esr python3-websocket webkit2gtk-driver xvfb locales" ;;
    fresh) packages="$packages debootstrap" ;;
    *)
        echo "Unknown package group: $group (known: $groups)" >&2
        exit 2
        ;;
    esac
done

if [ $list = yes ]; then
    # shellcheck disable=SC2086 # one package a word
    printf '%s\n' $packages | sort -u
    exit 0
fi

missing=""
for p in $packages; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages:$missing" >&2
    echo "Install them as root with: apt-get install -y$missing" >&2
    exit 1
fi
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing
