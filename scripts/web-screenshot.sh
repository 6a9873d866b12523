#!/usr/bin/env bash
# Builds the page, opens it in headless Chromium with a month of a player's
# copies and saves the pictures of it for the README and docs/page.md: the
# page at a desktop width down to the history's first rows, and the history
# on a phone's screen (390 x 844):
#   scripts/web-screenshot.sh [desktop.png [phone.png]]
#   (default docs/web.png and docs/web-phone.png)
set -euo pipefail
cd "$(dirname "$0")/.."
desktop=${1:-docs/web.png}
phone=${2:-docs/web-phone.png}

bash scripts/install-deps.sh
cmake --preset web >/dev/null
cmake --build --preset web

/usr/bin/python3 tests/web/screenshot.py build/web/quillmere.html "$desktop" --height=6000
/usr/bin/python3 tests/web/screenshot.py build/web/quillmere.html "$phone" --phone --scale=2 \
    --from=history-view --height=1500
