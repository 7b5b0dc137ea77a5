# Sourced after run.sh: Wine with a prefix of its own, made for the script
# or copied from one made before, and ended with the script: the Wine server
# of that prefix only, with every Windows process in it.

# wine_environment PREFIX: Wine uses PREFIX and a HOME in the work folder,
# so that it links no folders of the real home into the prefix and adds no
# menu entries. No .NET and no HTML engine: Wine would offer to download
# them, and the programs here need neither. Of Wine's own messages only its
# errors, which a failure shows with the program's stderr.
wine_environment() {
    mkdir -p "$work/home"
    export HOME="$work/home" WINEPREFIX="$1" WINEDEBUG=-all,err+all
    export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
    unset WAYLAND_DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
    wine_at_fixed_addresses
    on_exit end_wine
}

# Debian's Wine comes without the preloader that keeps the addresses Windows
# programs expect free. Its loader sits at a fixed address just below the
# shared user data page (0x7ffe0000), and with the address space laid out at
# random the loader's heap starts anywhere in the GiB above it; now and then
# it covers that page and a Wine process fails to start ("failed to map the
# shared user data: c0000018", then "no driver could be loaded"). wine,
# wineboot and wineserver here run with that randomisation off (setarch -R),
# which every process they start inherits: the heap then starts right after
# the loader, every time. Where the system refuses the personality (a
# container's filter), Wine runs as before.
wine_at_fixed_addresses() {
    [ ! -d "$work/wine-bin" ] || return 0
    mkdir "$work/wine-bin"
    if ! setarch "$(uname -m)" -R true 2>/dev/null; then
        echo "note: setarch -R refused here; Wine runs with its addresses at random" >&2
        return 0
    fi
    local name real
    for name in wine wineboot wineserver; do
        real=$(command -v "$name") || continue
        printf '#!/bin/sh\nexec setarch "$(uname -m)" -R %q "$@"\n' "$real" >"$work/wine-bin/$name"
        chmod 755 "$work/wine-bin/$name"
    done
    export PATH="$work/wine-bin:$PATH"
}

# The server is ended by the user it runs as (run_as): another user's
# wineserver -k finds no server of this prefix.
end_wine() {
    "${run_as[@]}" wineserver -k 2>/dev/null || true
    "${run_as[@]}" wineserver -w 2>/dev/null || true
}

# Makes the prefix (WINEPREFIX) afresh; wineboot runs in the background and
# is waited for, so that a signal to the script ends it at once. Wine links
# the user's Desktop, Documents and the like to HOME; they become folders of
# the prefix, so that a copy of it outlives this HOME (the system's file
# dialog fails to start when Documents leads nowhere).
make_wine_prefix() {
    wineboot -i >"$work/wineboot.log" 2>&1 &
    pids+=($!)
    if ! wait "${pids[-1]}"; then
        cat "$work/wineboot.log" >&2
        fail "wineboot could not make the prefix"
    fi
    local folder
    for folder in "$WINEPREFIX"/drive_c/users/*/*; do
        if [ -L "$folder" ] && [[ "$(readlink "$folder")" == "$HOME"* ]]; then
            rm "$folder"
            mkdir "$folder"
        fi
    done
}

# copy_wine_prefix TEMPLATE: WINEPREFIX becomes a copy of a prefix made
# before, much faster than a wineboot. The program files (hundreds of MiB)
# are hard links where both are on one file system, since nothing writes
# them once the prefix is made; the registry, which the Wine server writes,
# is copied.
copy_wine_prefix() {
    [ -f "$1/system.reg" ] || fail "no Wine prefix at $1"
    if ! cp -al "$1" "$WINEPREFIX" 2>/dev/null; then
        rm -rf "$WINEPREFIX"
        cp -a "$1" "$WINEPREFIX"
    fi
    local reg
    for reg in "$WINEPREFIX"/*.reg; do
        cp --remove-destination "$1/${reg##*/}" "$reg"
    done
}

# The camera's card in its reader: drive E:, typed removable ("floppy"), and
# C: a fixed disk, in the prefix's registry. Wine reads the drive types when
# its server starts, so they are set while the prefix is made, and the
# server is ended then (it writes the registry as it ends). A program that
# crashes ends with Wine's report of it on stderr, not in a dialog that
# keeps it waiting unseen.
wine_card_reader() {
    local drive
    for drive in c:=hd e:=floppy; do
        wine reg add 'HKLM\Software\Wine\Drives' /v "${drive%=*}" /d "${drive#*=}" /f >/dev/null 2>&1 ||
            fail "could not set the type of drive ${drive%=*}"
    done
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 ||
        fail "could not turn Wine's crash dialog off"
    wineserver -w
}

# wine_card FOLDER: the card in the reader is FOLDER: E: is a link to it,
# which Wine looks up whenever it is used.
wine_card() { ln -sfn "$1" "$WINEPREFIX/dosdevices/e:"; }

# As root, where the program runs as nobody (run_as_user), Wine runs only in
# a prefix its user owns: the copy's folders and registry files, its own,
# go to that user; the program files stay hard links to the prefix copied,
# which that user reads but cannot change. Wine makes a user's folders
# (Documents...) only with the prefix: nobody gets a copy of root's. The
# file that names root's server folder goes, so that the user's server
# makes one of its own.
wine_prefix_to_user() {
    [ "$(id -u)" -eq 0 ] || return 0
    cp -al "$WINEPREFIX/drive_c/users/root" "$WINEPREFIX/drive_c/users/nobody"
    find "$WINEPREFIX" -type d -exec chown 65534:65534 {} +
    chown 65534:65534 "$WINEPREFIX"/*.reg
    rm -f "$WINEPREFIX/wineserver"
}
