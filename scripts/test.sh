#!/usr/bin/env bash
# Builds everything and runs every test: the core natively, the core under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the cross-built program
# and tests under Wine (headless, on a private X server). Installs what is
# missing first. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

stage() { printf '\n==== %s\n' "$*"; }

stage "native build and tests"
cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native

stage "sanitizer build and tests"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize

stage "Windows build and tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows
stop_wine() {
    for prefix in build/windows/wine-*; do
        [[ -d $prefix ]] && WINEPREFIX="$PWD/$prefix" wineserver -k 2>/dev/null || true
    done
}
trap stop_wine EXIT
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset windows

stage "all tests passed"
