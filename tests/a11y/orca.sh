#!/bin/bash
# What Orca says as a user goes through the window by keyboard: the real
# program under its own Xvfb, an accessibility bus and registry of its own
# on a private session bus, speech-dispatcher with espeak-ng (its sound to
# ALSA's null device), and Debian's Orca reading it. Each row of the table
# below presses a key and compares what Orca then said (the SPEECH OUTPUT
# lines of its debug log) with the row's utterances. Every wait is bounded
# and every process started here is ended by its id.
#
#   orca.sh PROGRAM
set -euo pipefail

program=$1
here=$(cd "$(dirname "$0")" && pwd)

# A private session bus, so that nothing of the desktop's (or of another
# test's) accessibility stack is found; dbus-run-session ends it.
if [ -z "${VANTREL_PRIVATE_BUS:-}" ]; then
    exec env VANTREL_PRIVATE_BUS=1 dbus-run-session -- "$0" "$@"
fi

source "$here/../lib/lib.sh"
source "$here/atspi.sh"
case_name=orca
need Xvfb xdotool orca speech-dispatcher /usr/lib/speech-dispatcher-modules/sd_espeak-ng

# The walk, one stop a row: the keys (xdotool's names; "focus" gives the
# window the focus, "hold" waits 3 s and presses nothing), then what Orca
# says, one utterance a field, in order; CLOCK stands for the date box's
# text. Within a group the arrows go round, as on Windows; the group's
# title comes first at every radio stop, and the date box is read once.
rows=(
    "focus      | ZLQ-417M Vantrel Setup Ver1.0. | Create configuration file push button."
    "Tab        | Exit push button."
    "Tab        | Default setting push button."
    "Tab        | Date&Time Sync. text. | CLOCK"
    "hold       |"
    "KP_Enter   | Date&Time Sync. text. | CLOCK"
    "Tab        | Video Frame Size. | 1296p@30. | selected radio button"
    "Down       | Video Frame Size. | 720p@60. | selected radio button"
    "Down       | Video Frame Size. | 1080p@30. | selected radio button"
    "Down       | Video Frame Size. | 720p@30. | selected radio button"
    "Down       | Video Frame Size. | 1296p@30. | selected radio button"
    "Up         | Video Frame Size. | 720p@30. | selected radio button"
    "Tab        | Time Stamp. | Enable. | selected radio button"
    "Tab        | Video Quality. | Super Fine. | selected radio button"
    "Up         | Video Quality. | Fine. | selected radio button"
    "Up         | Video Quality. | Super Fine. | selected radio button"
    "Down       | Video Quality. | Fine. | selected radio button"
    "Tab        | Color. | Natural. | selected radio button"
    "Tab        | Optical Sourec Freq. | 50Hz. | selected radio button"
    "Tab        | Create configuration file push button."
    "shift+Tab  | Optical Sourec Freq. | 50Hz. | selected radio button"
    "shift+Tab  | Color. | Natural. | selected radio button"
    "shift+Tab  | Video Quality. | Fine. | selected radio button"
    "shift+Tab  | Time Stamp. | Enable. | selected radio button"
    "shift+Tab  | Video Frame Size. | 720p@30. | selected radio button"
    "shift+Tab  | Date&Time Sync. text. | CLOCK"
    "shift+Tab  | Default setting push button."
)
# The date box's text: seven blanks, the date and the time; Orca ends it
# with a pause (".").
clock='^       [0-9]{4}:[0-9]{2}:[0-9]{2}  [0-9]{2}:[0-9]{2}:[0-9]{2}\.$'

make_work orca
# Orca, speech-dispatcher and the bus launcher keep their settings, sockets
# and caches under these: fresh ones, so that Orca asks no set-up questions
# and nothing of the user's is read.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_x
start_atspi

# speech-dispatcher's default sound output waits for a sound server that is
# not there; ALSA's null device takes the sound and drops it.
mkdir -p "$work/speechd/modules"
cat >"$work/speechd/speechd.conf" <<CONF
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
LogDir "$work/speechd"
CONF
cp /etc/speech-dispatcher/modules/espeak-ng.conf "$work/speechd/modules/"
# Single (not a daemon, so that its id is the one ended), never timing out;
# its socket is under XDG_RUNTIME_DIR, where Orca's client looks.
speech-dispatcher --run-single --timeout 0 --config-dir "$work/speechd" 2>"$work/speechd/stderr" &
pids+=($!)
wait_until 10 test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" || fail "speech-dispatcher did not start"

# Orca writes its debug log through a buffer: flushed at each line, it is
# read as Orca speaks. Keys are not echoed (that is Orca, not the window),
# and there is no braille display to look for.
mkdir "$work/orca"
cat >"$work/orca/orca-customizations.py" <<'PY'
import orca.debug, orca.settings
orca.debug.debugFile.reconfigure(line_buffering=True)
orca.settings.enableKeyEcho = False
orca.settings.enableBraille = False
PY
log=$work/orca.log
# VANTREL_ORCA_LOG=FILE keeps Orca's whole log there, to see why it said what it said.
keep_log() { [ -z "${VANTREL_ORCA_LOG:-}" ] || cp "$log" "$VANTREL_ORCA_LOG"; }
on_exit keep_log
orca --user-prefs "$work/orca" --debug-file="$log" >"$work/orca.out" 2>&1 &
pids+=($!)
orca_pid=$!
said() { grep -c '^.\{0,20\}SPEECH OUTPUT:' "$log" 2>/dev/null || true; }
wait_until 30 grep -qs "SPEECH OUTPUT: 'Screen reader on.'" "$log" ||
    fail "Orca did not start: $(tail -n 5 "$work/orca.out")"

mkdir "$work/card"
start_program "$work/card" env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program"
main_window

# utterances_since N: what Orca said after its first N utterances, one a line.
utterances_since() {
    grep '^.\{0,20\}SPEECH OUTPUT:' "$log" | tail -n +"$(($1 + 1))" |
        sed -E "s/^.*SPEECH OUTPUT: '(.*)'[[{].*$/\1/"
}
# Orca has said more than N utterances; it has said nothing new for 0.6 s
# (count and since: the last count seen, and since when). The utterances of
# one stop come within some milliseconds of each other.
said_more() { [ "$(said)" -gt "$1" ]; }
quiet() {
    local now
    now=$(said)
    if [ "$now" != "$count" ]; then
        count=$now since=${EPOCHREALTIME//[!0-9]/}
        return 1
    fi
    [ "${EPOCHREALTIME//[!0-9]/}" -ge "$((since + 600000))" ]
}

# The utterances, each in quotes; nothing for none.
quoted() { [ $# -eq 0 ] || printf '"%s" ' "$@"; }

# The walk ends itself before CTest's timeout (180 s) would.
deadline=$((SECONDS + 150))
failures=0
for row in "${rows[@]}"; do
    IFS='|' read -ra fields <<<"$row"
    keys=${fields[0]}
    trim keys
    expected=()
    for field in "${fields[@]:1}"; do
        trim field
        [ -z "$field" ] || expected+=("$field")
    done

    before=$(said)
    case $keys in
    focus) xdotool windowfocus --sync "$win" ;;
    hold) nap 3 ;;
    *) xdotool key "$keys" ;;
    esac
    kill -0 "$orca_pid" 2>/dev/null || fail "Orca ended: $(tail -n 5 "$work/orca.out")"
    # Until Orca has spoken and then been quiet, 5 s at most each (a box
    # that speaks every second is never quiet); a row that expects silence
    # has just waited its 3 s.
    if [ ${#expected[@]} -gt 0 ]; then
        wait_until 5 said_more "$before" || true
        count=$(said) since=${EPOCHREALTIME//[!0-9]/}
        wait_until 5 quiet || true
    fi

    mapfile -t heard < <(utterances_since "$before")
    match=1
    [ ${#heard[@]} -eq ${#expected[@]} ] || match=0
    for ((i = 0; match && i < ${#expected[@]}; i++)); do
        if [ "${expected[i]}" = CLOCK ]; then
            [[ "${heard[i]}" =~ $clock ]] || match=0
        else
            [ "${heard[i]}" = "${expected[i]}" ] || match=0
        fi
    done
    printf '%-4s %-10s said: %s\n' "$( ((match)) && echo ok || echo FAIL)" "$keys" "$(quoted "${heard[@]}")"
    if ((!match)); then
        failures=$((failures + 1))
        printf '                expected: %s\n' "$(quoted "${expected[@]}")"
    fi
done

((failures == 0)) || fail "$failures of ${#rows[@]} stops not as expected"
echo "PASS [orca]"
