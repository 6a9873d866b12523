#!/usr/bin/env bash
# Starts the program headless under Wine's virtual desktop (which draws the
# caption) on a private X server, saves a screenshot and closes the program.
#   scripts/screenshot.sh <folder with quillmere.exe> <output.png> [japanese|western]
#
# japanese (the default): code page 932. western: code page 1252, in a prefix
# of its own. Both draw the dialog font with the proportional Japanese
# IPAPGothic (scripts/wine-run's default): on a Japanese system it stands in
# for MS UI Gothic, on a Western one for the font linking Windows does (Wine's
# does not reach the installed font).
set -euo pipefail
folder=$(cd "$1" && pwd)
output=$2
system=${3:-japanese}
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/xvfb.sh"

case $system in
japanese)
    export QUILLMERE_WINEPREFIX="${QUILLMERE_WINEPREFIX:-$root/build/run/wine-prefix}"
    ;;
western)
    export QUILLMERE_WINEPREFIX="${QUILLMERE_WINEPREFIX:-$root/build/run/wine-prefix-western}"
    export QUILLMERE_WINE_LOCALE=C.UTF-8
    ;;
*)
    echo "usage: $0 <folder> <output.png> [japanese|western]" >&2
    exit 2
    ;;
esac
size=480x360

log=$(mktemp)
start_xvfb "$log" "${size}x24" || { cat "$log" >&2; exit 1; }
cleanup() {
    WINEPREFIX="$QUILLMERE_WINEPREFIX" wineserver -k 2>/dev/null || true
    stop_xvfb
    rm -f "$log"
}
trap cleanup EXIT

(cd "$folder" && "$root/scripts/wine-run" explorer "/desktop=quillmere,$size" quillmere.exe >/dev/null 2>&1) &

# Wait until the report window is drawn.
title=$(sed -n 's/.*WINDOW_TITLE\[\] = "\(.*\)";/\1/p' "$root/app/program_names.h")
for _ in $(seq 1 120); do
    if xdotool search --name "$title" >/dev/null 2>&1; then break; fi
    sleep 0.5
done
sleep 2
import -window root "$output"
echo "screenshot: $output"
