#!/bin/bash
# make bench: the real program against a minimal Qt window under one Xvfb
# (no window manager), alternately, then both sitting open side by side.
# Prints the medians, the ratios and the targets; a missed target is
# reported, not failed. Every wait is bounded and every process started here
# is ended by its id.
#
#   bench.sh PROGRAM MINIMAL PROBE
#   BENCH_RUNS (default 10) runs of each; BENCH_IDLE_SECONDS (default 30).
set -euo pipefail

program=$(realpath "$1")
minimal=$(realpath "$2")
probe=$(realpath "$3")
runs=${BENCH_RUNS:-10}
idle_seconds=${BENCH_IDLE_SECONDS:-30}

for tool in Xvfb; do
    command -v "$tool" >/dev/null || { echo "missing $tool (make deps installs it)" >&2; exit 1; }
done
for file in "$program" "$minimal" "$probe"; do
    [ -x "$file" ] || { echo "missing $file (make bench builds it)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# -noreset: otherwise the server resets whenever its last client leaves,
# and the next program may find no display.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
# Both programs alike: no session bus, no theme, a runtime folder of their own.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE

# measure NAME [PROBE OPTIONS...]: one probe run of NAME's program in a fresh
# folder, in the background; its "key value" lines go to $work/NAME.N.
count=0
measure() {
    local name=$1 binary
    shift
    if [ "$name" = real ]; then binary=$program; else binary=$minimal; fi
    count=$((count + 1))
    local folder=$work/card.$count
    mkdir "$folder"
    (cd "$folder" && exec timeout $((idle_seconds + 60)) "$probe" "$@" -- "$binary" \
        >"$work/$name.$count" 2>"$work/$name.$count.err") &
    pids+=($!)
    last_pid=$!
}
finish() {
    local pid=$1 name=$2
    if ! wait "$pid"; then
        echo "bench: a run of the $name program failed:" >&2
        cat "$work/$name.$count.err" >&2
        exit 1
    fi
}
value() { awk -v key="$2" '$1 == key { print $2 }' "$1"; }
# Median of the numbers on standard input.
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "Xvfb $DISPLAY, $runs runs of each, alternately (one warm-up each first, not counted)"
: >"$work/results"
for run in $(seq 0 "$runs"); do
    measure real --enter
    finish "$last_pid" real
    real_out=$work/real.$count
    measure minimal --close
    finish "$last_pid" minimal
    [ "$run" -eq 0 ] && continue
    printf 'real map_ms %s\nreal hwm_kb %s\nreal exit_ms %s\n' "$(value "$real_out" map_ms)" \
        "$(value "$real_out" hwm_kb)" "$(value "$real_out" exit_ms)" >>"$work/results"
    printf 'minimal map_ms %s\nminimal hwm_kb %s\n' "$(value "$work/minimal.$count" map_ms)" \
        "$(value "$work/minimal.$count" hwm_kb)" >>"$work/results"
done

echo "Both open side by side for ${idle_seconds} s ..."
measure real --close --settle 1000 --idle "$idle_seconds"
real_pid=$last_pid
real_idle=$work/real.$count
measure minimal --close --settle 1000 --idle "$idle_seconds"
finish "$last_pid" minimal
minimal_idle=$work/minimal.$count
count=$((count - 1)) # so that a failure shows the real program's messages
finish "$real_pid" real

med() { awk -v who="$1" -v key="$2" '$1 == who && $2 == key { print $3 }' "$work/results" | median; }
real_map=$(med real map_ms)
minimal_map=$(med minimal map_ms)
real_hwm=$(med real hwm_kb)
minimal_hwm=$(med minimal hwm_kb)
real_exit=$(med real exit_ms)
real_cpu=$(value "$real_idle" idle_cpu_pct)
minimal_cpu=$(value "$minimal_idle" idle_cpu_pct)

awk -v rm="$real_map" -v mm="$minimal_map" -v rh="$real_hwm" -v mh="$minimal_hwm" -v re="$real_exit" \
    -v rc="$real_cpu" -v mc="$minimal_cpu" -v idle="$idle_seconds" -v runs="$runs" '
function met(ok) { return ok ? "yes" : "NO" }
BEGIN {
    printf "\n%-30s %10s %10s %8s  %-14s %s\n", "median of " runs " runs", "real", "minimal", "ratio", "target", "met"
    printf "%-30s %10.1f %10.1f %8.2f  %-14s %s\n", "start-up, exec to map (ms)", rm, mm, rm / mm, "<= 1.15 x", met(rm / mm <= 1.15)
    printf "%-30s %10.1f %10.1f %8.2f  %-14s %s\n", "peak memory, VmHWM (MiB)", rh / 1024, mh / 1024, rh / mh, "<= 1.15 x", met(rh / mh <= 1.15)
    printf "%-30s %10.1f %10s %8s  %-14s %s\n", "Enter to exit, files (ms)", re, "-", "-", "<= 50 ms", met(re <= 50)
    printf "%-30s %10.3f %10.3f %8s  %-14s %s\n", "idle CPU, " idle " s (% of a core)", rc, mc, "-", "<= 0.1 %", met(rc <= 0.1)
}'
