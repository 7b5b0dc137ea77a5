#!/bin/bash
# make bench: the real program against a minimal Qt window under one Xvfb
# (no window manager), alternately, then both sitting open side by side.
# Prints the medians, the ratios and the targets; a missed target is
# reported, not failed. Every wait is bounded and every process started here
# is ended by its id.
#
#   bench.sh PROGRAM MINIMAL PROBE
#   BENCH_RUNS (default 10) runs of each; BENCH_IDLE_SECONDS (default 30)
#   sitting open, BENCH_IDLE_ROUNDS (default 3) times.
# Besides the empty minimal window it times the same window with one line
# of text ("one label"): what any window with text pays for Qt's fonts.
set -Eeuo pipefail
source "$(dirname "$0")/../tests/lib/lib.sh"
case_name=bench

program=$(realpath "$1")
minimal=$(realpath "$2")
probe=$(realpath "$3")
runs=${BENCH_RUNS:-10}
idle_seconds=${BENCH_IDLE_SECONDS:-30}
idle_rounds=${BENCH_IDLE_ROUNDS:-3}

need Xvfb
for file in "$program" "$minimal" "$probe"; do
    [ -x "$file" ] || { echo "missing $file (make bench builds it)" >&2; exit 1; }
done

make_work bench
start_x
# All programs alike: no session bus, no theme, a runtime folder of their own.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE

# measure NAME [PROBE OPTIONS...]: one probe run of NAME (real, minimal or
# label) in a fresh folder, in the background; its "key value" lines go to
# $work/NAME.N, N being $count.
count=0
measure() {
    local name=$1 command
    shift
    case $name in
    real) command=("$program") ;;
    minimal) command=("$minimal") ;;
    label) command=("$minimal" --text) ;;
    esac
    count=$((count + 1))
    local folder=$work/card.$count
    mkdir "$folder"
    (cd "$folder" && exec timeout $((idle_seconds + 60)) "$probe" "$@" -- "${command[@]}" \
        >"$work/$name.$count" 2>"$work/$name.$count.err") &
    pids+=($!)
    last_pid=$!
    last_out=$work/$name.$count
}
# finish PID OUT: waits for a probe; on its failure shows why and stops.
finish() {
    if ! wait "$1"; then
        echo "bench: a run failed ($(basename "$2")):" >&2
        cat "$2.err" >&2
        exit 1
    fi
}
# record NAME OUT KEY...: keeps those figures of a run as "NAME KEY VALUE".
record() {
    local name=$1 out=$2
    shift 2
    for key in "$@"; do
        awk -v name="$name" -v key="$key" '$1 == key { print name, key, $2 }' "$out" >>"$work/results"
    done
}
# med NAME KEY: the median of that figure over the runs.
med() {
    awk -v name="$1" -v key="$2" '$1 == name && $2 == key { print $3 }' "$work/results" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "Xvfb $DISPLAY: $runs runs of each program, alternately, after one warm-up run of each"
: >"$work/results"
for run in $(seq 0 "$runs"); do
    for name in real minimal label; do
        if [ "$name" = real ]; then measure real --enter; else measure "$name" --close; fi
        finish "$last_pid" "$last_out"
        if [ "$run" -gt 0 ]; then record "$name" "$last_out" map_ms hwm_kb exit_ms; fi
    done
done

echo "The real and the minimal program sitting open side by side: $idle_rounds x ${idle_seconds} s"
for _ in $(seq "$idle_rounds"); do
    measure real --close --settle 1000 --idle "$idle_seconds"
    real_pid=$last_pid real_out=$last_out
    measure minimal --close --settle 1000 --idle "$idle_seconds"
    finish "$last_pid" "$last_out"
    finish "$real_pid" "$real_out"
    record real "$real_out" idle_cpu_pct idle_cpu_ns_pct
    record minimal "$last_out" idle_cpu_pct idle_cpu_ns_pct
done

awk -v runs="$runs" -v rounds="$idle_rounds" -v idle="$idle_seconds" \
    -v rm="$(med real map_ms)" -v mm="$(med minimal map_ms)" -v lm="$(med label map_ms)" \
    -v rh="$(med real hwm_kb)" -v mh="$(med minimal hwm_kb)" -v lh="$(med label hwm_kb)" \
    -v re="$(med real exit_ms)" \
    -v rc="$(med real idle_cpu_pct)" -v mc="$(med minimal idle_cpu_pct)" \
    -v rn="$(med real idle_cpu_ns_pct)" -v mn="$(med minimal idle_cpu_ns_pct)" '
function met(ok) { return ok ? "yes" : "NO" }
BEGIN {
    f = "%-31s %9s %9s %7s  %-10s %-4s %10s %7s\n"
    printf "\n" f, "median", "real", "minimal", "ratio", "target", "met", "one label", "ratio"
    printf f, "start-up, exec to map (ms)", sprintf("%.1f", rm), sprintf("%.1f", mm), sprintf("%.2f", rm / mm),
        "<= 1.15 x", met(rm / mm <= 1.15), sprintf("%.1f", lm), sprintf("%.2f", lm / mm)
    printf f, "peak memory, VmHWM (MiB)", sprintf("%.1f", rh / 1024), sprintf("%.1f", mh / 1024), sprintf("%.2f", rh / mh),
        "<= 1.15 x", met(rh / mh <= 1.15), sprintf("%.1f", lh / 1024), sprintf("%.2f", lh / mh)
    printf f, "Enter to exit, files (ms)", sprintf("%.1f", re), "-", "-", "<= 50 ms", met(re <= 50), "-", "-"
    printf f, "idle, utime+stime (% core)", sprintf("%.3f", rc), sprintf("%.3f", mc), "-", "<= 0.1 %", met(rc <= 0.1), "-", "-"
    printf f, "idle, schedstat (% core)", sprintf("%.3f", rn), sprintf("%.3f", mn), "-", "<= 0.1 %", met(rn <= 0.1), "-", "-"
    printf "\nStart-up, memory and Enter: medians of %d runs. Idle: medians of %d x %d s sitting open;\n", runs, rounds, idle
    print "utime+stime counts whole 10 ms clock ticks, schedstat nanoseconds. One label: the minimal"
    print "window with one line of text, for reference. The targets are reported, never enforced."
}'
