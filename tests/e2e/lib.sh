# Shared by the end-to-end test scripts: the Wine prefix and display of the
# run, Windows names for Unix paths, the driver, and the check that no run
# changes a rating file. Sourced, not run.
#
# From CTest: E2E_DRIVER, E2E_PROGRAM (the built program), E2E_WORK (the
# folder for this test's files), E2E_STATE (what the set-up fixture left),
# E2E_WINE_RUN (scripts/wine-run), E2E_CODE_PAGE (the ANSI code page the
# suite's locale gives), QUILLMERE_WINEPREFIX and the suite's
# QUILLMERE_WINE_LOCALE and QUILLMERE_WINE_VERSION.

set -uo pipefail

: "${E2E_DRIVER:?}" "${E2E_PROGRAM:?}" "${E2E_WORK:?}" "${E2E_STATE:?}" "${E2E_WINE_RUN:?}"
: "${E2E_CODE_PAGE:?}"
: "${QUILLMERE_WINEPREFIX:?}"
export WINEPREFIX="$QUILLMERE_WINEPREFIX"
export WINEDEBUG=-all

# The display the suite's set-up fixture started.
if [[ ! -s $E2E_STATE/display ]]; then
    echo "no X display: the suite's set-up fixture left none in $E2E_STATE" >&2
    exit 1
fi
DISPLAY=$(<"$E2E_STATE/display")
export DISPLAY

failed=0
case_name=""

fail() {
    echo "FAIL [$case_name]: $*" >&2
    failed=1
}

# Z: is the Unix root in every Wine prefix.
winpath() {
    local path=$1
    printf 'Z:%s' "${path//\//\\}"
}

# The driver's output goes through files: the first Wine process may start
# Wine's own background services, and those must not inherit the test's
# output pipes, or CTest would wait for them until its timeout.
driver() {
    local output="$E2E_WORK.out" status
    "$E2E_WINE_RUN" "$E2E_DRIVER" "$@" </dev/null >"$output" 2>&1
    status=$?
    cat "$output"
    rm -f "$output"
    return "$status"
}

# A fresh folder for this test, emptied from any earlier run.
fresh_work() {
    chmod -R u+rwx "$E2E_WORK" 2>/dev/null
    rm -rf "$E2E_WORK"
    mkdir -p "$E2E_WORK"
}

# A folder holding a copy of the program (as quillmere.exe or the given name).
program_folder() {
    local folder=$1 name=${2:-quillmere.exe}
    mkdir -p "$folder"
    cp "$E2E_PROGRAM" "$folder/$name"
}

# seal FILE FIELD=VALUE...: a valid rating file with these figures.
seal() {
    local file=$1
    shift
    driver seal "$(winpath "$file")" "$@" || fail "cannot write $file"
}

# Size, modification time and contents of every rating file under the work
# folder, so that a run can be shown to have changed none of them.
rating_files_state() {
    find "$E2E_WORK" -name Rating.sav -print0 | sort -z |
        while IFS= read -r -d '' file; do
            printf '%s %s ' "$file" "$(stat -c '%F %s %y' "$file")"
            if [[ -f $file ]]; then
                sha256sum <"$file" 2>&1
            else
                echo
            fi
        done
}

# run CASE DRIVER-RUN-OPTIONS...: one start of the program through the
# driver; the run fails when the driver reports a failure or any rating file
# changed.
run_case() {
    case_name=$1
    shift
    local before after
    before=$(rating_files_state)
    echo "--- $case_name"
    if ! driver run "$@"; then
        fail "driver run $*"
    fi
    after=$(rating_files_state)
    if [[ $before != "$after" ]]; then
        fail "a rating file changed: $(diff <(echo "$before") <(echo "$after"))"
    fi
}

finish() {
    if ((failed)); then
        echo "some cases failed" >&2
        exit 1
    fi
    echo "all cases passed"
    exit 0
}
