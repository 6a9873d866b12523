#!/usr/bin/env bash
# The program reads Rating.sav from its own folder as its command line names
# it, whatever the working directory it inherits. Every folder that could be
# taken by mistake holds a valid file with figures of its own, so a wrong
# folder shows.
source "$(dirname "$0")/lib.sh"
fresh_work

next_figures=100
# A valid file in FOLDER whose figures no other folder has.
distinct_file() {
    local folder=$1
    mkdir -p "$folder"
    next_figures=$((next_figures + 7))
    seal "$folder/Rating.sav" battles=$next_figures wins=$((next_figures / 2)) \
        losses=$((next_figures / 3)) c1.battles=$next_figures c1.rating=$((1400 + next_figures))
}

# The inherited working directory.
cwd="$E2E_WORK/cwd"
distinct_file "$cwd"
# The parent of the program folders (what a path cut at a space would give).
distinct_file "$E2E_WORK"

spaced="$E2E_WORK/with space"
plain="$E2E_WORK/plain"
for folder in "$spaced" "$plain"; do
    program_folder "$folder"
    distinct_file "$folder"
done

# start CASE FOLDER-TO-READ COMMAND-LINE: the program in $program_dir started
# with that exact command line from $cwd.
program_dir=$plain
start() {
    local name=$1 read_from=$2 line=$3
    shift 3
    local expect=default
    [[ -n $read_from ]] && expect=$(winpath "$read_from/Rating.sav")
    local unlike=()
    for other in "$cwd" "$E2E_WORK" "$spaced" "$plain" "$@"; do
        [[ $other != "$read_from" && -f $other/Rating.sav ]] &&
            unlike+=(--unlike "$(winpath "$other/Rating.sav")")
    done
    run_case "$name" --app "$(winpath "$program_dir/quillmere.exe")" --cmdline "$line" \
        --cwd "$(winpath "$cwd")" --expect "$expect" "${unlike[@]}"
}

program_dir=$spaced
start quoted-with-arguments "$spaced" \
    "\"$(winpath "$spaced/quillmere.exe")\" first \"second arg\" $(winpath "$plain")\\x"
# Unquoted, the path ends at the first space.
start unquoted-with-space "$E2E_WORK" "$(winpath "$spaced/quillmere.exe")"

program_dir=$plain
start unquoted "$plain" "$(winpath "$plain/quillmere.exe") first second"
start quoted "$plain" "\"$(winpath "$plain/quillmere.exe")\""
start forward-slashes "$plain" "\"Z:$plain/quillmere.exe\""
start mixed-slashes "$plain" "Z:$E2E_WORK\\plain/quillmere.exe"
# No folder in the path: the inherited one stays.
start bare-name "$cwd" "quillmere.exe"
start missing-folder "$cwd" "\"$(winpath "$E2E_WORK/nowhere/quillmere.exe")\""

# Code page 932 names whose characters end in the byte 0x5C: ソ is 0x83 0x5C
# and 表 0x95 0x5C. The folder is made through the ANSI interface, and the
# program is named データ表.exe, so a walk that took 0x5C for a separator
# would cut inside the file name and name a folder that does not exist.
# (Only a code page 932 system spells these names through that interface;
# report_text.sh finds a Japanese folder on any system.)
if [[ $E2E_CODE_PAGE == 932 ]]; then
    cp932="$E2E_WORK/ソ表"
    driver mkdir "$(winpath "$cp932")" || fail "mkdir $cp932"
    [[ -d $cp932 ]] || fail "the code page 932 folder name did not come through as $cp932"
    program_folder "$cp932" データ表.exe
    distinct_file "$cp932"
    program_dir=$cp932
    cp932_app=$(winpath "$cp932/データ表.exe")
    run_cp932() {
        local name=$1 line=$2
        run_case "$name" --app "$cp932_app" --cmdline "$line" --cwd "$(winpath "$cwd")" \
            --expect "$(winpath "$cp932/Rating.sav")" --unlike "$(winpath "$cwd/Rating.sav")"
    }
    run_cp932 cp932-quoted "\"$cp932_app\""
    run_cp932 cp932-unquoted "$cp932_app"
fi

# Only the first 260 characters of the path count: the folder is cut at the last
# separator among them, and the rest of a longer path is never looked at.
long="$E2E_WORK/long"
program_folder "$long"
distinct_file "$long"
program_dir=$long
long_prefix="$(winpath "$long")\\"
long_path="$long_prefix$(printf 'a%.0s' $(seq 300))\\b\\quillmere.exe"
if ((${#long_prefix} >= 260)); then
    fail "the work folder is too deep for the long-path case (${#long_prefix} bytes)"
else
    start long-path "$long" "$long_path"
    start long-path-quoted "$long" "\"$long_path\" tail"
fi

# The longest command line Windows takes: 32,767 characters with the
# terminator, the path followed by a long tail.
run_case longest-command-line --app "$(winpath "$plain/quillmere.exe")" \
    --cmdline "\"$(winpath "$plain/quillmere.exe")\" " --pad-to 32766 \
    --cwd "$(winpath "$cwd")" --expect "$(winpath "$plain/Rating.sav")" \
    --unlike "$(winpath "$cwd/Rating.sav")"

# The program at the root of a drive: fresh drive letters mapped to folders
# of this test. The root must read the root's file, from a working directory
# elsewhere on the same drive or on another drive.
map_drive() {
    local letter=$1 folder=$2
    mkdir -p "$folder"
    ln -sfn "$folder" "$WINEPREFIX/dosdevices/$letter:"
}
drive_x="$E2E_WORK/drive-x"
drive_y="$E2E_WORK/drive-y"
map_drive x "$drive_x"
map_drive y "$drive_y"
program_folder "$drive_x"
distinct_file "$drive_x"
distinct_file "$drive_x/sub"
distinct_file "$drive_y"
run_root() {
    local name=$1 line=$2 from=$3
    shift 3
    run_case "$name" --app 'X:\quillmere.exe' --cmdline "$line" --cwd "$from" \
        --expect 'X:\Rating.sav' "$@"
}
run_root root-from-same-drive 'X:\quillmere.exe' 'X:\sub' --unlike 'X:\sub\Rating.sav'
run_root root-from-same-drive-quoted '"X:\quillmere.exe" arg' 'X:\sub' --unlike 'X:\sub\Rating.sav'
run_root root-from-other-drive 'X:\quillmere.exe' 'Y:\' --unlike 'Y:\Rating.sav'
run_root root-from-drive-z '"X:\quillmere.exe"' "$(winpath "$cwd")" \
    --unlike "$(winpath "$cwd/Rating.sav")"
rm -f "$WINEPREFIX/dosdevices/x:" "$WINEPREFIX/dosdevices/y:"

finish
