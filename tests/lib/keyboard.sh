# Sourced after files.sh: the keyboard table that both programs run,
# tests/e2e/keyboard.cases, read here once (its head says what a row means).
# A script may add rows of its own to keyboard_rows, in the same form.

keyboard_rows=()
while IFS= read -r row; do
    [[ -z "$row" || "$row" == \#* ]] || keyboard_rows+=("$row")
done <"${BASH_SOURCE[0]%/*}/../e2e/keyboard.cases"
unset row

# trim VARIABLE: removes blanks at either end of its value.
trim() {
    local -n text=$1
    text=${text#"${text%%[![:space:]]*}"}
    text=${text%"${text##*[![:space:]]}"}
}

# The cases of a script that runs the table: its functions, then the rows
# as keys.NAME, which run_case runs through the script's keyboard_case.
all_cases() {
    local row name
    function_cases
    for row in "${keyboard_rows[@]}"; do
        name=${row%%|*}
        trim name
        echo "keys.$name"
    done
}
run_case() {
    case $1 in
    keys.*) keyboard_case "${1#keys.}" ;;
    *) function_case "$1" ;;
    esac
}

# keyboard_row NAME: sets row_before and row_written (five codes, or "-")
# and row_keys (the keys, one a word) from the row of that name.
row_before=
row_keys=()
row_written=
keyboard_row() {
    local row name keys
    for row in "${keyboard_rows[@]}"; do
        IFS='|' read -r name row_before keys row_written <<<"$row"
        trim name
        [ "$name" != "$1" ] || break
    done
    [ "$name" = "$1" ] || fail "no keyboard row named $1"
    trim row_before
    trim row_written
    read -ra row_keys <<<"$keys"
}

# The card as the row starts: Save Config.txt of row_before, or none.
keyboard_card() {
    local bytes
    [ "$row_before" = - ] && return
    selection_file bytes "$row_before"
    put "Save Config.txt" "$bytes"
}

# After the program ended: Save Config.txt of row_written and usercfg.txt
# beside it; with "-" written, the card as it was at the start (no
# usercfg.txt, and Save Config.txt as it was, or none).
keyboard_written() {
    local bytes
    if [ "$row_written" = - ]; then
        if [ "$row_before" = - ]; then
            entries_are
            return
        fi
        entries_are "Save Config.txt"
        selection_file bytes "$row_before"
    else
        entries_are "Save Config.txt" usercfg.txt
        selection_file bytes "$row_written"
    fi
    bytes_are "Save Config.txt" "$bytes"
}
