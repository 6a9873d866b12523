#!/usr/bin/env bash
# Measures the browser page (tests/web/page_bench.py says what): builds the
# page, runs its benchmark in headless Chromium, prints the figures, keeps
# them in build/bench/page.txt and writes them into docs/performance.md (its
# "performance page" section).
#
# Environment: QUILLMERE_BENCH_FILES (snapshot files, default 10000),
# QUILLMERE_BENCH_ROUNDS (rounds of each, default 7),
# QUILLMERE_BENCH_NOTE (a note on the run for the document, for instance
# "while other builds shared the machine").
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/install-deps.sh

out=$root/build/bench
log=$out/page-bench.log
mkdir -p "$out"
: >"$log"

echo "building (log: $log)"
cmake --preset web >>"$log"
cmake --build --preset web >>"$log"

source scripts/bench-facts.sh
summary=$out/page.txt.new
{
    bench_facts "browser: $(/usr/bin/chromium --version 2>/dev/null)"
    # Debian's Python, which sees Debian's Selenium.
    /usr/bin/python3 tests/web/page_bench.py build/web/quillmere.html \
        "${QUILLMERE_BENCH_FILES:-10000}" "${QUILLMERE_BENCH_ROUNDS:-7}"
} | tee "$summary"
mv "$summary" "$out/page.txt"
python3 bench/performance_tables.py page "$out/page.txt" docs/performance.md
echo "written into docs/performance.md"
