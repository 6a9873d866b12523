#!/usr/bin/env bash
# Measures the program against the least dialog programs built with its own
# compiler flags: the executable's size without resources against the
# default least dialog and the one without the C runtime; start-up time and
# peak working set under Wine (on a private X server) against the empty least
# dialog and the same-text floor, and that floor against itself; and the core
# natively. Prints the figures side by side, keeps them in
# build/bench/summary.txt and writes them into docs/performance.md (its
# "performance window" and "performance core" sections).
#
# Environment: QUILLMERE_BENCH_PAIRS (start-up rounds, each one pair per
# ratio, default 60),
# QUILLMERE_BENCH_WINEPREFIX (default build/bench/wine-prefix),
# QUILLMERE_BENCH_NOTE (a note on the run for the document, for instance
# "while other builds shared the machine").
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/install-deps.sh

pairs=${QUILLMERE_BENCH_PAIRS:-60}
export QUILLMERE_WINEPREFIX=${QUILLMERE_BENCH_WINEPREFIX:-$root/build/bench/wine-prefix}
out=$root/build/bench
run=$out/run
log=$out/bench.log
mkdir -p "$run"
: >"$log"

echo "building (log: $log)"
# The tests are not needed here; Release measures the core as shipped code.
cmake --preset native -B build/bench-native -DCMAKE_BUILD_TYPE=Release \
    -DQUILLMERE_BENCH=ON -DQUILLMERE_TESTS=OFF >>"$log"
cmake --build build/bench-native --target quillmere_core_benchmark quillmere_overlay_benchmark \
    >>"$log"
cmake --preset windows -B build/bench-windows -DQUILLMERE_BENCH=ON -DQUILLMERE_TESTS=OFF >>"$log"
least_dialogs=(quillmere_baseline quillmere_baseline_no_crt quillmere_same_text)
cmake --build build/bench-windows --target quillmere "${least_dialogs[@]}" quillmere_measure >>"$log"
cp build/bench-windows/app/quillmere.exe build/bench-windows/bench/quillmere_measure.exe "$run/"
for name in "${least_dialogs[@]}"; do
    cp "build/bench-windows/bench/$name.exe" "$run/"
done

source scripts/xvfb.sh
source scripts/bench-facts.sh
stop() {
    if [[ -n ${XVFB_PID:-} ]]; then
        WINEPREFIX=$QUILLMERE_WINEPREFIX wineserver -k 2>/dev/null || true
        stop_xvfb
    fi
}
trap stop EXIT
start_xvfb "$log" || exit 1

summary=$out/summary.txt.new
{
    bench_facts
    echo "== the program against the least dialog programs (MinSizeRel cross build, under Wine)"
} >"$summary"

echo "measuring under Wine: $pairs start-up rounds after a warm-up"
starts=$out/starts.txt
scripts/wine-run "$run/quillmere_measure.exe" "$pairs" >"$starts" 2>>"$log"
python3 bench/summarize.py "$starts" "$run/quillmere.exe" "$run/quillmere_baseline.exe" \
    "$run/quillmere_baseline_no_crt.exe" "$run/quillmere_same_text.exe" >>"$summary"

echo "measuring the core natively"
{
    echo
    echo "== the core natively (Release, g++)"
} >>"$summary"
build/bench-native/bench/quillmere_core_benchmark --benchmark_color=false >>"$summary" 2>>"$log"
{
    echo
    echo "== the watch's overlay, natively, on this disk"
} >>"$summary"
build/bench-native/bench/quillmere_overlay_benchmark "$out/overlay" >>"$summary" 2>>"$log"

mv "$summary" "$out/summary.txt"
echo
cat "$out/summary.txt"
for section in window core; do
    python3 bench/performance_tables.py "$section" "$out/summary.txt" docs/performance.md
done
echo "written into docs/performance.md"
