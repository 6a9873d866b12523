#!/usr/bin/env bash
# Measures the report tool over time (bench/history_bench.py says what):
# --history --csv of 10,000 files against --check of the same files, the
# peak memory of 100,000 snapshots, a watch's idle CPU over a minute, and
# under Wine how often a writer saving every 100 ms has its unshared open
# refused beside a watch. Prints the figures, keeps them in
# build/bench/history.txt and writes them into docs/performance.md (its
# "performance history" section). Takes about nine minutes.
#
# Environment: QUILLMERE_BENCH_WINEPREFIX (default build/bench/wine-prefix),
# QUILLMERE_BENCH_NOTE (a note on the run for the document, for instance
# "while other builds shared the machine").
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/install-deps.sh

export QUILLMERE_WINEPREFIX=${QUILLMERE_BENCH_WINEPREFIX:-$root/build/bench/wine-prefix}
out=$root/build/bench
log=$out/history-bench.log
mkdir -p "$out"
: >"$log"

echo "building (log: $log)"
# The tool as the native preset builds it (optimised, -O2).
cmake --preset native -B build/bench-tool -DQUILLMERE_TESTS=OFF >>"$log"
cmake --build build/bench-tool --target quillmere-report >>"$log"
cmake --preset windows >>"$log"
cmake --build --preset windows --target quillmere-report watch_writer >>"$log"

source scripts/bench-facts.sh
stop() {
    WINEPREFIX=$QUILLMERE_WINEPREFIX wineserver -k 2>/dev/null || true
}
trap stop EXIT

summary=$out/history.txt.new
{
    bench_facts
    python3 bench/history_bench.py "$root/build/bench-tool/cli/quillmere-report" \
        "$root/build/windows/cli/quillmere-report.exe" "$root/build/windows/tests/tool/watch_writer.exe" \
        "$root/scripts/wine-run"
} | tee "$summary"
mv "$summary" "$out/history.txt"
python3 bench/performance_tables.py history "$out/history.txt" docs/performance.md
echo "written into docs/performance.md"
