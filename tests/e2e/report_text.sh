#!/usr/bin/env bash
# The report reads right whatever the system's language: the field is a
# Unicode window, and read back through the wide interface it is the UTF-16
# of the report (through the ANSI one, on a code page 932 system, the report's
# bytes), for a valid, a busy player's, a default and a rounding-heavy file,
# and every line of it ends inside the field. A program in a Japanese-named
# folder, started from elsewhere, finds its file there, also when its path is
# longer than 260 code page 932 bytes but not 260 characters.
source "$(dirname "$0")/lib.sh"
fresh_work

case_name=code-page
shown=$(driver code-page | tr -d '\r')
[[ $shown == "$E2E_CODE_PAGE" ]] || fail "ANSI code page $shown, expected $E2E_CODE_PAGE"

folder="$E2E_WORK/program"
program_folder "$folder"
start_here() {
    run_case "$1" --app "$(winpath "$folder/quillmere.exe")" --cwd "$(winpath "$folder")" \
        --expect "$2"
}

# Every slot shown, so every name goes through the conversion.
slots=()
for slot in 0 1 2 3 4 5 6 7 8 9 11; do
    slots+=("c$slot.battles=$((slot + 3))" "c$slot.wins=$((slot + 1))" "c$slot.losses=2"
        "c$slot.rating=$((1450 + 13 * slot))")
done
seal "$folder/Rating.sav" battles=97 wins=56 losses=33 draws=5 disconnects=3 "${slots[@]}"
start_here valid "$(winpath "$folder/Rating.sav")"

# A busy player's record, every slot shown with four digits in each column
# and the totals they add up to: the character lines at their widest, the
# overall one with a five-digit count. Every run checks that each line ends
# inside the field; in a fixed-width dialog font the names would be cut.
slots=()
for slot in 0 1 2 3 4 5 6 7 8 9 11; do
    slots+=("c$slot.battles=1111" "c$slot.wins=555" "c$slot.losses=444" "c$slot.draws=112"
        "c$slot.rating=1999")
done
seal "$folder/Rating.sav" battles=12221 wins=6105 losses=4884 draws=1232 disconnects=1221 \
    "${slots[@]}"
start_here busy "$(winpath "$folder/Rating.sav")"

rm "$folder/Rating.sav"
start_here default default

# Halves at the shown decimals: 1/16 is 6.25 %, 3/16 18.75 %, 5/16 31.25 %.
seal "$folder/Rating.sav" battles=16 wins=1 losses=15 c0.battles=1 c0.wins=1 c1.battles=2 \
    c1.losses=2 c2.battles=3 c2.losses=3 c3.battles=5 c3.losses=5 c4.battles=5 c4.losses=5 \
    c4.rating=1501
start_here rounding "$(winpath "$folder/Rating.sav")"

# The Japanese folder's file is sealed where any code page can name it and
# copied in; the working directory holds a file of other figures.
cwd="$E2E_WORK/elsewhere"
mkdir -p "$cwd"
seal "$cwd/Rating.sav" battles=5 wins=5 c6.battles=5 c6.wins=5 c6.rating=1700
reference="$E2E_WORK/japanese.sav"
seal "$reference" battles=8 wins=3 losses=5 c10.battles=8 c10.wins=3 c10.losses=5 c10.rating=1444
long_name=$(printf '表%.0s' $(seq 60))
for japanese in "$E2E_WORK/プログラム表ソ" "$E2E_WORK/$long_name/ソ$long_name"; do
    program_folder "$japanese" クイルメア.exe
    cp "$reference" "$japanese/Rating.sav"
    app=$(winpath "$japanese/クイルメア.exe")
    bytes=$(printf %s "$app" | iconv -f UTF-8 -t CP932 | wc -c)
    # Counted as Windows counts a path, in UTF-16 units, not by the locale
    # this runs in (${#app} counts bytes where it is C).
    units=$(($(printf %s "$app" | iconv -f UTF-8 -t UTF-16LE | wc -c) / 2))
    case_name="japanese-folder $japanese"
    ((units < 260)) || fail "the path is too long for the case: $units characters"
    routes=(--wide)
    # A code page 932 system also spells the name through the ANSI interface.
    [[ $E2E_CODE_PAGE == 932 ]] && routes+=(--ansi)
    for route in "${routes[@]}"; do
        wide=()
        [[ $route == --wide ]] && wide=(--wide)
        for line in "\"$app\"" "$app arguments"; do
            run_case "japanese-folder $route $units characters, $bytes bytes: ${line:0:12}..." \
                --app "$app" "${wide[@]}" --cmdline "$line" --cwd "$(winpath "$cwd")" \
                --expect "$(winpath "$reference")" --unlike "$(winpath "$cwd/Rating.sav")"
        done
    done
done

finish
