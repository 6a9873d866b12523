#!/usr/bin/env bash
# Builds the page and the sample rating file, opens the page in headless
# Chromium with the sample and saves a picture of it for the README:
#   scripts/web-screenshot.sh [output.png]   (default docs/web.png)
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-docs/web.png}

bash scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native --target write_sample_rating
cmake --preset web >/dev/null
cmake --build --preset web

sample=build/web/sample/Rating.sav
mkdir -p "$(dirname "$sample")"
build/native/tests/write_sample_rating "$sample"
/usr/bin/python3 tests/web/screenshot.py build/web/quillmere.html "$sample" "$output"
