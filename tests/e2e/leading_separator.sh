#!/usr/bin/env bash
# A program path whose only separator is its first byte ("\quillmere.exe")
# names no folder: the working directory stays as inherited and its
# Rating.sav is read (not the drive root's).
source "$(dirname "$0")/lib.sh"
fresh_work

folder="$E2E_WORK/program"
program_folder "$folder"
cwd="$E2E_WORK/cwd"
mkdir -p "$cwd"
seal "$cwd/Rating.sav" battles=14 wins=8 losses=6 c9.battles=14 c9.wins=8 c9.losses=6 \
    c9.rating=1610
for line in '\quillmere.exe' '"\quillmere.exe" arguments' '/quillmere.exe'; do
    run_case "only-leading-separator $line" --app "$(winpath "$folder/quillmere.exe")" \
        --cmdline "$line" --cwd "$(winpath "$cwd")" --expect "$(winpath "$cwd/Rating.sav")"
done
finish
