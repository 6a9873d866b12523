#!/usr/bin/env bash
# Builds the report tool and saves the pictures of the overlay's card over a
# busy picture for docs/report-tool.md: at 400 and 1920 px, in both
# languages, as docs/overlay-LANGUAGE-WIDTH.png (the card's test makes them).
#   scripts/overlay-screenshot.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset native >/dev/null
cmake --build --preset native --target quillmere-report
/usr/bin/python3 tests/tool/overlay_card_test.py build/native/cli/quillmere-report docs
