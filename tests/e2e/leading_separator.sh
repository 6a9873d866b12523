#!/usr/bin/env bash
# A program path whose only separator is its first byte ("\quillmere.exe")
# names the root of the current drive: the program reads that root's
# Rating.sav, not the inherited working directory's.
source "$(dirname "$0")/lib.sh"
fresh_work

# Drive W: mapped to a folder of this test, started from W:\sub.
drive="$E2E_WORK/drive-w"
mkdir -p "$drive/sub"
ln -sfn "$drive" "$WINEPREFIX/dosdevices/w:"
program_folder "$E2E_WORK/program"
seal "$drive/Rating.sav" battles=14 wins=8 losses=6 c9.battles=14 c9.wins=8 c9.losses=6 \
    c9.rating=1610
seal "$drive/sub/Rating.sav" battles=9 wins=1 losses=8 c3.battles=9 c3.wins=1 c3.losses=8 \
    c3.rating=1390
# ("/quillmere.exe" is left out: Wine takes a lone "/" for the Unix root.)
for line in '\quillmere.exe' '"\quillmere.exe" arguments'; do
    run_case "only-leading-separator $line" --app "$(winpath "$E2E_WORK/program/quillmere.exe")" \
        --cmdline "$line" --cwd 'W:\sub' --expect 'W:\Rating.sav' --unlike 'W:\sub\Rating.sav'
done
rm -f "$WINEPREFIX/dosdevices/w:"
finish
