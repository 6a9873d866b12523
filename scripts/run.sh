#!/usr/bin/env bash
# Builds the Windows program and starts it under Wine. It reads "Rating.sav"
# from its own folder, build/run/: pass a rating file to copy there, or a
# sample one is written. With an X display the window opens there; without
# one it runs headless and a screenshot is saved.
#   scripts/run.sh [Rating.sav]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target quillmere
mkdir -p build/run
cp build/windows/app/quillmere.exe build/run/

if [[ $# -ge 1 ]]; then
    cp "$1" build/run/Rating.sav
elif [[ ! -e build/run/Rating.sav ]]; then
    cmake --preset native >/dev/null
    cmake --build --preset native --target write_sample_rating
    build/native/scripts/write_sample_rating build/run/Rating.sav
fi

export QUILLMERE_WINEPREFIX="${QUILLMERE_WINEPREFIX:-$PWD/build/run/wine-prefix}"
if [[ -n ${DISPLAY:-} ]]; then
    cd build/run
    status=0
    ../../scripts/wine-run quillmere.exe || status=$?
    echo "quillmere.exe exited with $status"
else
    bash scripts/screenshot.sh build/run "$PWD/build/run/screenshot.png"
fi
