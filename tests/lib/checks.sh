# Sourced by the install checks (POSIX sh), which report every failed check
# rather than stop at the first: a scratch folder, removed on exit, and fail,
# which reports one check and lets the others run. The script ends with
# `exit $status`.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}
