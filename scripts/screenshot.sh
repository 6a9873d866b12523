#!/usr/bin/env bash
# Starts the program headless under Wine's virtual desktop (which draws the
# caption) on a private X server, saves a screenshot and closes the program.
#   scripts/screenshot.sh <folder with quillmere.exe> <output.png>
set -euo pipefail
folder=$(cd "$1" && pwd)
output=$2
root=$(cd "$(dirname "$0")/.." && pwd)

export QUILLMERE_WINEPREFIX="${QUILLMERE_WINEPREFIX:-$root/build/run/wine-prefix}"
size=480x360

# A free display number of our own.
display=
for n in $(seq 70 99); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=:$n; break; fi
done
[[ -n $display ]] || { echo "no free X display" >&2; exit 1; }

Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
    WINEPREFIX="$QUILLMERE_WINEPREFIX" wineserver -k 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display

(cd "$folder" && "$root/scripts/wine-run" explorer "/desktop=quillmere,$size" quillmere.exe >/dev/null 2>&1) &

# Wait until the report window is drawn.
for _ in $(seq 1 120); do
    if xdotool search --name "Quillmere for Calvessa" >/dev/null 2>&1; then break; fi
    sleep 0.5
done
sleep 2
import -window root "$output"
echo "screenshot: $output"
