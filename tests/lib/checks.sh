# Sourced by the install checks (POSIX sh), which report every failed check
# rather than stop at the first: a scratch folder, removed on exit, and
# note_failure, which reports one check and lets the others run (where the
# fail of run.sh ends the script). The script ends with
# `exit $status`.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
note_failure() {
    echo "FAIL: $*" >&2
    status=1
}
