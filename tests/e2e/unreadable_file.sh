#!/usr/bin/env bash
# A valid Rating.sav without read permission gives the default figures. Wine
# opens files in its server, so this is done only when that server cannot
# read the file either (as root the set-up fixture starts it without the
# capabilities that pass over file permissions); otherwise the test is
# skipped.
source "$(dirname "$0")/lib.sh"
fresh_work

folder="$E2E_WORK/program"
program_folder "$folder"
seal "$folder/Rating.sav" battles=30 wins=10 losses=20 c3.battles=30 c3.wins=10 c3.losses=20 \
    c3.rating=1399
cp "$folder/Rating.sav" "$E2E_WORK/reference.sav"
chmod 000 "$folder/Rating.sav"

if driver can-open "$(winpath "$folder/Rating.sav")" >/dev/null; then
    echo "SKIPPED: the wineserver can read a file without read permission (running as root" \
        "with CAP_DAC_OVERRIDE), so the case cannot be made"
    chmod 644 "$folder/Rating.sav"
    exit 77
fi
run_case no-read-permission --app "$(winpath "$folder/quillmere.exe")" \
    --cwd "$(winpath "$folder")" --expect default --unlike "$(winpath "$E2E_WORK/reference.sav")"
chmod 644 "$folder/Rating.sav"
finish
