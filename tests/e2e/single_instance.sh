#!/usr/bin/env bash
# One copy at a time: a start while a copy is open, or while anything else
# holds the program's mutex, ends at once with -1 and no window, and leaves
# the open copy as it was; of many copies started together exactly one
# opens its window.
source "$(dirname "$0")/lib.sh"
fresh_work

folder="$E2E_WORK/program"
program_folder "$folder"
seal "$folder/Rating.sav" battles=21 wins=11 losses=9 draws=1 c4.battles=21 c4.wins=11 \
    c4.losses=9 c4.draws=1 c4.rating=1577
app=$(winpath "$folder/quillmere.exe")
expect=(--expect "$(winpath "$folder/Rating.sav")")

# The second copies use other command lines too: none of it matters.
run_case second-start --app "$app" --cwd "$(winpath "$folder")" "${expect[@]}" \
    --second "\"$app\"" --second "$app some arguments" --second "quillmere.exe" --close ok

run_case mutex-held-elsewhere --app "$app" --cwd "$(winpath "$folder")" --hold-mutex

# Once the open copy is gone, the name is free again.
run_case start-after-close --app "$app" --cwd "$(winpath "$folder")" "${expect[@]}" --close enter

run_case thirty-at-once --app "$app" --cwd "$(winpath "$folder")" "${expect[@]}" --starts 30 \
    --close escape

finish
