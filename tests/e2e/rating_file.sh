#!/usr/bin/env bash
# What the window shows for each kind of Rating.sav beside the program: the
# file's figures when it is valid, the default figures for every file that
# is missing, invalid, short, empty, a folder or held open by another
# process, and the new figures once the file is replaced.
source "$(dirname "$0")/lib.sh"
fresh_work

figures=(battles=12 wins=7 losses=4 draws=1 disconnects=2 aux=99
    c0.battles=5 c0.wins=3 c0.draws=1 c0.losses=1 c0.rating=1620
    c2.battles=3 c2.wins=2 c2.losses=1 c2.rating=1532 c2.extra4=77
    c11.battles=4 c11.wins=2 c11.losses=2 c11.rating=987)

# The reference: the same figures, valid, where the program never looks.
reference="$E2E_WORK/reference.sav"
seal "$reference" "${figures[@]}"

# One folder per case with the program in it, started by its full path from
# that folder.
new_case() {
    folder="$E2E_WORK/$1"
    program_folder "$folder"
}
start_in() {
    local name=$1
    shift
    run_case "$name" --app "$(winpath "$folder/quillmere.exe")" --cwd "$(winpath "$folder")" \
        --close wm-close "$@"
}

new_case missing
start_in missing --expect default

new_case valid
seal "$folder/Rating.sav" "${figures[@]}"
start_in valid --expect "$(winpath "$folder/Rating.sav")"

# Only the first 1396 bytes count.
new_case longer
seal "$folder/Rating.sav" "${figures[@]}" --tail 100
start_in longer --expect "$(winpath "$folder/Rating.sav")"

# Each integrity word broken alone, the other two right.
for broken in size sum check; do
    new_case "bad-$broken"
    seal "$folder/Rating.sav" "${figures[@]}" --break "$broken"
    start_in "bad-$broken" --expect default --unlike "$(winpath "$reference")"
done

new_case short
seal "$folder/Rating.sav" "${figures[@]}" --cut 1395
start_in short --expect default --unlike "$(winpath "$reference")"

new_case empty
: >"$folder/Rating.sav"
start_in empty --expect default

new_case folder
mkdir "$folder/Rating.sav"
start_in folder --expect default

# Another process holds the valid file open; the program asks for no
# sharing, so its open fails whatever sharing the holder allows.
for share in none read all; do
    new_case "held-share-$share"
    seal "$folder/Rating.sav" "${figures[@]}"
    start_in "held-share-$share" --expect default --unlike "$(winpath "$reference")" \
        --hold "$(winpath "$folder/Rating.sav")" --share "$share"
done

# Replaced between two runs: the second run reads the new file.
new_case replaced
seal "$folder/Rating.sav" "${figures[@]}"
start_in replaced-first --expect "$(winpath "$folder/Rating.sav")"
cp "$folder/Rating.sav" "$E2E_WORK/replaced-old.sav"
seal "$folder/Rating.sav" battles=40 wins=30 losses=9 draws=1 c5.battles=40 c5.wins=30 \
    c5.losses=9 c5.draws=1 c5.rating=2010
start_in replaced-second --expect "$(winpath "$folder/Rating.sav")" \
    --unlike "$(winpath "$E2E_WORK/replaced-old.sav")"

finish
