# Sourced by every test script and by the helpers of make that start
# programs: failing and skipping, bounded waits, the work folder, and the
# processes a script starts, each ended by its id when the script ends.
#
# A script names what it runs in case_name, makes its work folder with
# make_work, and adds every process it starts to pids (start_program does).

case_name=${case_name:-}
work=
# Where the harness keeps its FIFOs and small files: WORK/harness, unless a
# script sets another (a user-mode Linux guest keeps them in a /tmp of its
# own, off the host's file system that holds its work folder).
scratch=
# Where set, the first failure message is also written there: the verdict
# of a user-mode Linux guest, whose stderr is its console. The host shows
# the program's stderr then.
verdict_file=

fail() {
    echo "FAIL [$case_name]: $*" >&2
    if [ -n "$verdict_file" ]; then
        [ -s "$verdict_file" ] || echo "$*" >"$verdict_file"
    elif [ "$BASH_SUBSHELL" -eq 0 ]; then
        # Shown once, by the shell that runs the case: within a $(...) the
        # shell around it fails next.
        show_stderr
    fi
    exit 1
}

show_stderr() {
    if [ -n "$work" ] && [ -s "$work/stderr" ]; then
        echo "--- the program's stderr:" >&2
        cat "$work/stderr" >&2
    fi
}

# Exit status 77: CTest counts the case as skipped (SKIP_RETURN_CODE).
skip() {
    echo "SKIP [$case_name]: $*"
    exit 77
}

# The cases a script writes as functions case_NAME, by NAME ("-" for "_"),
# and the one that runs such a case by its name.
function_cases() { declare -F | sed -n 's/^declare -f case_//p' | tr _ -; }
function_case() { "case_${1//-/_}"; }

# run_cases LIST SET_UP RUN USAGE [ARGUMENT...]: the command line of a test
# script, given the script's ARGUMENTs. "--list" prints the names LIST
# prints, one a line (CMake makes each a test). "CASE ARG..." runs one case,
# which LIST must name: SET_UP gets the ARGs that USAGE names ("[ARG]" where
# optional), then RUN gets CASE; PASS is said when it returns.
run_cases() {
    # Names the script's own functions do not use: they see these.
    local list_cases=$1 set_up_case=$2 run_case_by_name=$3 usage=$4 words word least=0
    shift 4
    if [ "${1:-}" = --list ]; then
        "$list_cases"
        exit 0
    fi
    read -ra words <<<"$usage"
    for word in "${words[@]}"; do [[ "$word" == \[* ]] || least=$((least + 1)); done
    if [ $# -lt "$least" ] || [ $# -gt ${#words[@]} ]; then
        echo "usage: ${0##*/} --list | ${0##*/} $usage" >&2
        exit 2
    fi
    case_name=$1
    shift
    grep -qxF -- "$case_name" <<<"$("$list_cases")" || fail "no such case"
    "$set_up_case" "$@"
    "$run_case_by_name" "$case_name"
    echo "PASS [$case_name]"
    exit 0
}

need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "missing $tool (make deps installs it)"
    done
}

# ---- Waiting ----------------------------------------------------------------

# nap SECONDS waits without starting a process: read times out on a FIFO
# that no one writes to (in user-mode Linux each process start costs a good
# part of a second). Until open_nap FOLDER has made the FIFO, sleep waits.
nap_fd=
open_nap() {
    mkfifo "$1/nap"
    exec {nap_fd}<>"$1/nap"
}
nap() {
    if [ -n "$nap_fd" ]; then
        read -rt "$1" -u "$nap_fd" || true
    else
        sleep "$1"
    fi
}

# A value of $SECONDS by which the case ends itself: no wait goes past it,
# so that the case fails and cleans up before CTest's timeout kills it.
deadline=

# wait_until SECONDS COMMAND...: runs the command every tenth of a second
# until it succeeds; fails (status 1) after SECONDS or at the deadline.
wait_until() {
    local limit=$((${EPOCHREALTIME//[!0-9]/} + $1 * 1000000))
    shift
    until "$@"; do
        [ "${EPOCHREALTIME//[!0-9]/}" -lt "$limit" ] || return 1
        [ -z "$deadline" ] || [ "$SECONDS" -lt "$deadline" ] || return 1
        nap 0.1
    done
}

# ---- The work folder and the processes --------------------------------------

pids=()
# Functions that end_work calls, in this order, after the processes ended.
exit_steps=()
on_exit() { exit_steps+=("$@"); }

# make_work NAME: a fresh folder /tmp/vantrel-NAME.*, readable by all (a
# program run as nobody reaches its files there), removed when the script
# ends, after every process in pids.
make_work() {
    work=$(mktemp -d "/tmp/vantrel-$1.XXXXXX")
    chmod 755 "$work"
    scratch=$work/harness
    mkdir "$scratch"
    open_nap "$scratch"
    trap end_work EXIT
    trap 'exit 143' TERM HUP
    trap 'exit 130' INT
    trap 'fail "line $LINENO: $BASH_COMMAND failed"' ERR
}

end_processes() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill -- "${pids[i]}" 2>/dev/null || true; done
    # reaped here, not left to init
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[i]}" 2>/dev/null || true; done
    pids=()
}

end_work() {
    local status=$? step
    set +e
    trap '' PIPE ERR
    end_processes
    for step in "${exit_steps[@]}"; do "$step" "$status"; done
    if [ -n "$work" ]; then
        chmod -R u+w "$work" 2>/dev/null
        rm -rf "$work"
    fi
    exit "$status"
}

# bin_copy VARIABLE: copies the program the variable names into WORK/bin
# and points the variable there: nobody may not reach the build folder.
bin_copy() {
    local -n file=$1
    mkdir -p "$work/bin"
    cp "$file" "$work/bin/"
    file=$work/bin/${file##*/}
}

# ---- The program under test -------------------------------------------------

# run_as_user [FOLDER...]: file permissions do not bind root, so as root the
# program runs as nobody, as a user's program would. Sets run_as, the
# command that runs it with HOME in the work folder; as_user hands files to
# that user, and the folders named are handed over at once.
run_as=()
as_user() { :; }
run_as_user() {
    mkdir -p "$work/home"
    run_as=(env HOME="$work/home")
    if [ "$(id -u)" -eq 0 ]; then
        run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups "${run_as[@]}")
        as_user() { chown -R 65534:65534 "$@"; }
        as_user "$work/home" "$@"
    fi
}

# start_program FOLDER COMMAND...: starts the command in FOLDER, its stderr
# added to $work/stderr; app_pid is its id.
app_pid=
start_program() {
    local folder=$1
    shift
    (cd "$folder" && exec "$@" 2>>"$work/stderr") &
    app_pid=$!
    pids+=("$app_pid")
}
app_ended() { [ -n "$app_pid" ] && ! kill -0 "$app_pid" 2>/dev/null; }

# Waits for the program to end and checks its exit status.
ended() {
    wait_until 30 app_ended || fail "the program did not end"
    local status=0
    wait "$app_pid" || status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
}
