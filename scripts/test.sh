#!/usr/bin/env bash
# Builds everything and runs every test: the core natively, the browser page
# (the core as WebAssembly) in headless Chromium, the core under
# AddressSanitizer and UndefinedBehaviorSanitizer, the cross-built program and
# tests under Wine (headless, on private X servers), built with GCC and
# again with Clang, the fuzz targets for a fixed number of runs, and the
# static analysers. Installs what is missing first. Exits non-zero on the
# first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

stage() { printf '\n==== %s\n' "$*"; }

# Runs ctest and adds its counts to the totals printed at the end.
passed=0
failed=0
log=$(mktemp)
run_ctest() {
    local status=0
    "$@" 2>&1 | tee "$log" || status=$?
    local line total bad
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1 || true)
    if [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
        bad=${BASH_REMATCH[1]}
        total=${BASH_REMATCH[2]}
        passed=$((passed + total - bad))
        failed=$((failed + bad))
    fi
    if ((status != 0)); then
        echo "tests: $passed passed, $((failed > 0 ? failed : 1)) failed"
        exit "$status"
    fi
}

stage "native build and tests"
# The benchmarks too, so they build with warnings as errors and the static
# analysis reads them.
cmake --preset native -DQUILLMERE_BENCH=ON >/dev/null
cmake --build --preset native
run_ctest ctest --preset native

# The page's browser tests compare it with the native build's report tool.
stage "browser page build and tests in headless Chromium"
cmake --preset web >/dev/null
cmake --build --preset web
run_ctest ctest --preset web

stage "sanitizer build and tests"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
run_ctest ctest --preset sanitize

stop_wine() {
    for prefix in build/windows/wine-* build/windows-clang/wine-*; do
        [[ -d $prefix ]] && WINEPREFIX="$PWD/$prefix" wineserver -k 2>/dev/null || true
    done
}
trap stop_wine EXIT
# The same program and tests from each compiler: GCC's is the one released.
# The end-to-end suites start their own X servers (scripts/xvfb.sh).
for preset in windows windows-clang; do
    stage "Windows build and tests under Wine ($preset)"
    # The benchmarks too, so their Windows code builds with warnings as errors.
    cmake --preset "$preset" -DQUILLMERE_BENCH=ON >/dev/null
    cmake --build --preset "$preset"
    run_ctest ctest --preset "$preset"
done

stage "fuzz targets, a fixed number of runs each"
bash scripts/fuzz.sh

stage "static analysis: clang-tidy and cppcheck"
bash scripts/static-analysis.sh

stage "all tests passed"
rm -f "$log"
echo "tests: $passed passed, $failed failed"
