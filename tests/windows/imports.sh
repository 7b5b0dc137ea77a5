#!/bin/bash
# The Windows program's static imports: only DLLs that Windows takes from
# its own folder before any of the program's code runs, whatever lies
# beside the program (its Known DLLs). Every other DLL must be
# delay-loaded, after the program's entry has set the search for DLLs to
# the system folder (app/windows/systemdlls.cpp).
#
#   imports.sh PROGRAM.exe|PROGRAM.com
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/run.sh"
case_name=static-imports

allowed=(kernel32.dll msvcrt.dll)

need x86_64-w64-mingw32-objdump
[ -f "${1:-}" ] || fail "no program '${1:-}' (make windows builds it)"
listing=$(x86_64-w64-mingw32-objdump -p "$1") || fail "objdump cannot read $1"
mapfile -t imported < <(sed -n 's/^\tDLL Name: //p' <<<"$listing" | tr '[:upper:]' '[:lower:]')
# No import table read at all would pass any program.
[[ " ${imported[*]} " == *" kernel32.dll "* ]] || fail "no import of kernel32.dll read from $1"
for dll in "${imported[@]}"; do
    [[ " ${allowed[*]} " == *" $dll "* ]] || fail "$dll is imported statically: the loader may take it from the program's folder"
done
echo "PASS [$case_name]: ${imported[*]}"
