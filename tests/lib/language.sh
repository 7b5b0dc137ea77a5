# The catalogue's words and the locales the cases of other languages need.

# translation LANGUAGE ENGLISH: prints the translation po/LANGUAGE.po has
# for the message ENGLISH (its msgid, byte for byte), read as the build
# reads it (scripts/po2cpp.py); fails when it has none, or only a fuzzy one.
# With --first-line, ENGLISH is the message's first line, and so is what is
# printed.
translation() {
    local first=
    [ "$1" != --first-line ] || { first=1; shift; }
    local source text
    source=$(cd "${BASH_SOURCE[0]%/*}/../.." && pwd)
    text=$(python3 -I -B -c '
import sys
sys.path.insert(0, sys.argv[1] + "/scripts")
import po2cpp
language, english, first = sys.argv[2], sys.argv[3], sys.argv[4] == "1"
for m in po2cpp.parse(f"{sys.argv[1]}/po/{language}.po"):
    if m["str"] and not m["fuzzy"] and (m["id"].split("\n")[0] if first else m["id"]) == english:
        print(m["str"].split("\n")[0] if first else m["str"])
        break' "$source" "$1" "$2" "${first:-0}") || fail "cannot read po/$1.po"
    [ -n "$text" ] || fail "po/$1.po has no translation of '$2'"
    printf '%s\n' "$text"
}

# made_locale NAME: NAME (de_DE.UTF-8) made from glibc's sources into the
# work folder, for programs that set their locale from the environment (Wine
# takes its languages from it), whether or not the system has it installed;
# exports LOCPATH for it.
made_locale() {
    local name=$1
    mkdir -p "$work/locale"
    [ -d "$work/locale/$name" ] ||
        localedef -i "${name%%.*}" -f "${name#*.}" "$work/locale/$name" >"$work/localedef.log" 2>&1 ||
        skip "cannot make the locale $name: $(cat "$work/localedef.log")"
    export LOCPATH=$work/locale
}
