#!/bin/bash
# make bench: the real program against yardsticks started in the same run,
# interleaved, under one Xvfb without a window manager. Prints each figure's
# median beside its yardstick, the ratio and the target; a missed target is
# reported, never failed. Every wait is bounded and every process started
# here is ended by its id (the Wine server by its prefix).
#
#   bench.sh BUILD WINDOWS_BUILD WEB_PAGE
#
# BUILD holds app/vantrel-setup and bench/bench-{minimal,form,probe};
# WINDOWS_BUILD app/vantrel-setup.exe and bench/bench-{minimal,form}-windows.exe;
# WEB_PAGE is the web page (make web), timed in headless Chromium against
# bench/web/plain.html by bench/web/pagebench.py.
#   BENCH_RUNS (default 15)         start-ups of each Linux program
#   BENCH_WINE_RUNS (default 16)    start-ups of each program under Wine
#   BENCH_HUGE_RUNS (default 3)     start-ups with a 2 GiB Save Config.txt
#   BENCH_IDLE_SECONDS (default 30), BENCH_IDLE_ROUNDS (default 3)
#                                   sitting open, side by side
#   BENCH_WEB_RUNS (default 15)     loads of the web page and of plain.html
set -Eeuo pipefail
source "$(dirname "$0")/../tests/lib/lib.sh"
case_name=bench

build=$(realpath "$1")
windows_build=$(realpath "$2")
program=$build/app/vantrel-setup
minimal=$build/bench/bench-minimal
form=$build/bench/bench-form
probe=$build/bench/bench-probe
program_exe=$windows_build/app/vantrel-setup.exe
minimal_exe=$windows_build/bench/bench-minimal-windows.exe
form_exe=$windows_build/bench/bench-form-windows.exe
runs=${BENCH_RUNS:-15}
wine_runs=${BENCH_WINE_RUNS:-16}
huge_runs=${BENCH_HUGE_RUNS:-3}
idle_seconds=${BENCH_IDLE_SECONDS:-30}
idle_rounds=${BENCH_IDLE_ROUNDS:-3}
web_page=$(realpath "$3")
web_runs=${BENCH_WEB_RUNS:-15}

need Xvfb wine wineboot wineserver
for file in "$program" "$minimal" "$form" "$probe" "$program_exe" "$minimal_exe" "$form_exe" "$web_page"; do
    [ -f "$file" ] || fail "missing $file (make bench builds it)"
done

make_work bench
start_x
# All programs alike: no session bus, no theme, a runtime folder of their own.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE

# measure NAME SAVED [PROBE OPTIONS...]: one probe run of NAME in a fresh
# card folder (a DCIM folder, as the camera leaves on its card: the Windows
# program started elsewhere would first ask for the card) holding SAVED as
# Save Config.txt (a link; none when SAVED is empty), in the background;
# its "key value" lines go to $work/NAME.N.
count=0
measure() {
    local name=$1 saved=$2 command
    shift 2
    case $name in
    real | huge | short) command=("$program") ;;
    minimal) command=("$minimal") ;;
    label) command=("$minimal" --text) ;;
    form) command=("$form") ;;
    wine-real) command=(wine "$program_exe") ;;
    wine-label) command=(wine "$minimal_exe") ;;
    wine-form) command=(wine "$form_exe") ;;
    esac
    count=$((count + 1))
    local folder=$work/card.$count
    mkdir "$folder" "$folder/DCIM"
    [ -z "$saved" ] || ln -s "$saved" "$folder/Save Config.txt"
    (cd "$folder" && exec timeout $((idle_seconds + 90)) "$probe" "$@" -- "${command[@]}" \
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
# run NAME SAVED [PROBE OPTIONS...]: one run, waited for.
run() {
    measure "$@"
    finish "$last_pid" "$last_out"
}
# record NAME KEY...: keeps those figures of the last run as "NAME KEY VALUE".
record() {
    local name=$1 key
    shift
    for key in "$@"; do
        awk -v name="$name" -v key="$key" '$1 == key { print name, key, $2 }' "$last_out" >>"$work/results"
    done
}
# med NAME KEY: the median of that figure over the runs.
med() {
    awk -v name="$1" -v key="$2" '$1 == name && $2 == key { print $3 }' "$work/results" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# spread NAME KEY: the lowest and the highest of that figure, as "low-high".
spread() {
    awk -v name="$1" -v key="$2" '$1 == name && $2 == key { print $3 }' "$work/results" | sort -g |
        awk 'NR == 1 { low = $1 } { high = $1 } END { printf "%.1f-%.1f", low, high }'
}
: >"$work/results"

echo "Xvfb $DISPLAY: $runs start-ups of each Linux program, interleaved, after one warm-up run of each"
for round in $(seq 0 "$runs"); do
    run real "" --enter
    [ "$round" -eq 0 ] || record real paint_ms map_ms peak_kb exit_ms
    for name in label form minimal; do
        run "$name" "" --close
        [ "$round" -eq 0 ] || record "$name" paint_ms map_ms peak_kb
    done
done

# A card whose Save Config.txt has grown to 2 GiB of one letter without a
# line break, against a start with the same error box from a short file;
# reading the big file once with cat is timed in the same rounds.
echo "A 2 GiB Save Config.txt: $huge_runs start-ups, interleaved with a short file's and with cat reading it"
head -c 2147483648 /dev/zero | tr '\0' V >"$work/huge-saved"
printf 'VideoSize=2' >"$work/short-saved"
for round in $(seq 0 "$huge_runs"); do
    run huge "$work/huge-saved" --kill --settle 0
    [ "$round" -eq 0 ] || record huge paint_ms peak_kb
    run short "$work/short-saved" --kill --settle 0
    [ "$round" -eq 0 ] || record short paint_ms peak_kb
    from=$(date +%s%N)
    cat "$work/huge-saved" >/dev/null
    [ "$round" -eq 0 ] || echo "cat read_ms $((($(date +%s%N) - from) / 1000000))" >>"$work/results"
done
rm -f "$work/huge-saved"

echo "The real and the minimal program sitting open side by side: $idle_rounds x ${idle_seconds} s"
for _ in $(seq "$idle_rounds"); do
    measure real "" --close --settle 1000 --idle "$idle_seconds"
    real_pid=$last_pid real_out=$last_out
    measure minimal "" --close --settle 1000 --idle "$idle_seconds"
    finish "$last_pid" "$last_out"
    record minimal idle_cpu_pct idle_cpu_ns_pct
    finish "$real_pid" "$real_out"
    last_out=$real_out
    record real idle_cpu_pct idle_cpu_ns_pct
done

# Wine in a prefix of its own, its server kept running between the starts
# (a warm Wine, as on a desktop that has run Windows programs before).
echo "Wine: $wine_runs start-ups of each Windows program, interleaved, after one warm-up run of each"
wine_environment "$work/prefix"
mkdir "$WINEPREFIX"
wineserver -p
make_wine_prefix
for round in $(seq 0 "$wine_runs"); do
    for name in wine-real wine-label wine-form; do
        run "$name" "" --close --settle 200
        [ "$round" -eq 0 ] || record "$name" paint_ms map_ms
    done
done

# The web page in one headless Chromium, alternated with the plain HTML form.
echo "Chromium: $web_runs loads of the web page and of the plain HTML form, alternated, after one of each"
/usr/bin/python3 -I -B "$(dirname "$0")/../bench/web/pagebench.py" "$web_page" \
    "$(dirname "$0")/../bench/web/plain.html" "$web_runs" >>"$work/results"

# The instructions from start to exit under callgrind (Enter in the window),
# in German against English: one run each, counts hardly move.
echo "callgrind: the instructions from start to Enter's exit, in English and in German"
"$(dirname "$0")/start-instructions.sh" "$program" en de >"$work/instructions"

rows=$work/rows
: >"$rows"
# compare FIGURE NAME YARDSTICK KEY LIMIT: the medians of KEY and their
# ratio against LIMIT, one line of the table.
compare() {
    local figure=$1 name=$2 yardstick=$3 key=$4 limit=$5
    awk -v f="$figure" -v a="$(med "$name" "$key")" -v b="$(med "$yardstick" "$key")" -v l="$limit" \
        -v sa="$(spread "$name" "$key")" -v sb="$(spread "$yardstick" "$key")" 'BEGIN {
        printf "%s\t%.1f (%s)\t%.1f (%s)\t%.3f\t<= %s x\t%s\n", f, a, sa, b, sb, a / b, l, (a / b <= l ? "yes" : "NO")
    }' >>"$rows"
}
compare "first paint (ms), vs one line of text" real label paint_ms 1.05
compare "first paint (ms), vs the plain form" real form paint_ms 1.00
compare "peak memory (KiB), vs one line of text" real label peak_kb 1.05
compare "peak memory (KiB), vs the plain form" real form peak_kb 1.00
compare "Wine: first paint (ms), vs one Win32 line" wine-real wine-label paint_ms 1.10
compare "Wine: first paint (ms), vs the plain Win32 form" wine-real wine-form paint_ms 1.00
compare "web page: first paint (ms), vs plain HTML" web-page web-plain paint_ms 3
compare "web page: window shown (ms), vs plain HTML" web-page web-plain window_ms 3
compare "2 GiB file: peak memory (KiB), vs short file" huge short peak_kb 1.10
awk -v a="$(med huge paint_ms)" -v b="$(med short paint_ms)" -v c="$(med cat read_ms)" \
    -v sa="$(spread huge paint_ms)" 'BEGIN {
    printf "2 GiB file: first window (ms), vs short file + cat\t%.1f (%s)\t%.1f + %.1f\t%.3f\t<= 1.1 x\t%s\n",
        a, sa, b, c, a / (b + c), (a / (b + c) <= 1.1 ? "yes" : "NO")
}' >>"$rows"
awk -v e="$(med real exit_ms)" -v s="$(spread real exit_ms)" 'BEGIN {
    printf "Enter to exit, both files written (ms)\t%.1f (%s)\t-\t-\t<= 50 ms\t%s\n", e, s, (e <= 50 ? "yes" : "NO")
}' >>"$rows"
awk '{ n[$1] = $2 } END {
    printf "start to exit, German, vs English (M instructions)\t%.1f\t%.1f\t%.3f\t<= 1.03 x\t%s\n",
        n["de"] / 1e6, n["en"] / 1e6, n["de"] / n["en"], (n["de"] <= 1.03 * n["en"] ? "yes" : "NO")
}' "$work/instructions" >>"$rows"
awk -v s="$(stat -c %s "$web_page")" 'BEGIN {
    printf "web page: file size (KiB)\t%.1f\t-\t-\t<= 512 KiB\t%s\n", s / 1024, (s <= 524288 ? "yes" : "NO")
}' >>"$rows"
for key in idle_cpu_pct idle_cpu_ns_pct; do
    label="idle, utime+stime (% of a core)"
    [ "$key" = idle_cpu_pct ] || label="idle, schedstat (% of a core)"
    awk -v f="$label" -v a="$(med real "$key")" -v b="$(med minimal "$key")" 'BEGIN {
        printf "%s\t%.3f\t%.3f (empty window)\t-\t<= 0.1 %%\t%s\n", f, a, b, (a <= 0.1 ? "yes" : "NO")
    }' >>"$rows"
done

echo
awk -F'\t' 'BEGIN { printf "%-50s %-26s %-26s %-6s %-10s %s\n", "median (lowest-highest)", "vantrel-setup", "yardstick", "ratio", "target", "met" }
{ printf "%-50s %-26s %-26s %-6s %-10s %s\n", $1, $2, $3, $4, $5, $6 }' "$rows"
missed=$(cat "$work"/*.err | grep -c "first paint was not seen" || true)
cat <<EOF

First paints not seen (the program drew before the probe could watch it): $missed, left out.
Medians over $runs interleaved start-ups on Linux, $wine_runs under Wine, $huge_runs with the 2 GiB file;
idle over $idle_rounds x $idle_seconds s. First paint: exec to the first damage of the program's
window (X DAMAGE); peak memory: the peak resident size (wait4). Yardsticks: one line of text is
bench-minimal --text, the plain form bench-form (the same controls as plain Qt widgets), under Wine
one STATIC line of text in a plain Win32 window and the plain Win32 form bench-form-windows (the
same controls made with CreateWindowExW and WM_SETFONT). The web page is loaded $web_runs times
from file:// in headless Chromium as in a browser without folder access (its window at once),
alternated with bench/web/plain.html (the same controls as plain HTML, no script): first paint is
navigation to the first contentful paint, window shown navigation to the first frame with the
window laid out. Instructions: valgrind --tool=callgrind from exec to the exit after Enter,
one run in each language (LANG=de.UTF-8 against LANG=en.UTF-8). The 2 GiB file's first window is its error box,
as is the short file's ("VideoSize=2", one line). Targets are reported, never enforced.
EOF
