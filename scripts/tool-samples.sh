#!/usr/bin/env bash
# Writes the report tool's sample outputs into docs/report-tool.md (between the
# "report-tool samples" markers) from the real output of the sample file, a
# copy of it one session later and a damaged copy; and its samples over time
# (between the "over-time samples" markers): a folder of backups with kept
# names, a watch that keeps each save, and the CSV. Times show in UTC
# (TZ=UTC), and the files' times are set, so the samples are the same on
# every machine.
#
#   scripts/tool-samples.sh                  build natively, then rewrite
#                                            docs/report-tool.md
#   scripts/tool-samples.sh --check [TOOL WRITER]
#                                            fail when docs/report-tool.md is not
#                                            what the tool prints now (a test
#                                            runs this)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

check=0
if [[ ${1:-} == --check ]]; then
    check=1
    shift
fi
if (($# == 2)); then
    tool="$(realpath "$1")"
    writer="$(realpath "$2")"
else
    cmake --preset native -S "$root" >/dev/null
    cmake --build --preset native --target quillmere-report write_sample_rating >/dev/null
    tool="$root/build/native/cli/quillmere-report"
    writer="$root/build/native/scripts/write_sample_rating"
fi

export TZ=UTC
work="$(mktemp -d)"
watcher=
trap '[[ -n $watcher ]] && kill "$watcher" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
"$writer" Rating.sav
"$writer" later.sav --later
cp Rating.sav damaged.sav
printf '\x07' | dd of=damaged.sav bs=1 seek=100 conv=notrunc status=none

# One command as typed, its output (standard error too) and a status that is not 0.
sample() {
    local status=0 output
    output="$("$tool" "$@" 2>&1)" || status=$?
    printf '    $ quillmere-report %s\n' "$*"
    printf '%s\n' "$output" | sed 's/^/    /; s/ *$//'
    if ((status != 0)); then
        printf '    (exit status %d)\n' "$status"
    fi
    printf '\n'
}

{
    echo
    echo 'The report, as the window shows it:'
    echo
    sample Rating.sav
    echo 'The check, of the file and of a copy with one byte changed:'
    echo
    sample --check Rating.sav
    sample --check damaged.sav
    echo 'The figures as JSON:'
    echo
    sample --json Rating.sav
    sample --check --json damaged.sav
    echo 'What one session changed:'
    echo
    sample --since Rating.sav later.sav
    sample --since Rating.sav --json later.sav
    echo 'A file that cannot be read:'
    echo
    sample missing.sav
} >report-tool.md

# ---- Over time ----

# A file written elsewhere and moved into place with a given modification
# time (UTC), as a game's save or a backup copy would leave it.
save_at() {
    local path=$1 time=$2
    shift 2
    "$writer" "$path.new" "$@"
    touch -d "$time" "$path.new"
    mv "$path.new" "$path"
}

mkdir backups
save_at backups/Rating-20240501T201500Z.sav '2024-05-01 20:15:00Z'
save_at backups/Rating-20240502T213000Z.sav '2024-05-02 21:30:00Z' --later
save_at "backups/Rating (copy).sav" '2024-05-03 09:00:00Z' --later
save_at backups/Rating-20240503T194500Z.sav '2024-05-03 19:45:00Z' --one-more
save_at backups/fresh.sav '2024-05-04 18:00:00Z' --fresh
cp backups/Rating-20240501T201500Z.sav backups/damaged.sav
printf '\x07' | dd of=backups/damaged.sav bs=1 seek=100 conv=notrunc status=none

# The watch, with a save by rename (a new file each time) every second: each
# line follows its save, and Ctrl+C (SIGINT) ends it with the summary. The
# saves carry a past evening's times: a gap longer than their age keeps
# them one session, as it was while it was played.
mkdir game
save_at game/Rating.sav '2024-05-05 20:00:00Z'
(cd game && exec "$tool" --watch Rating.sav --keep kept --interval 0.1 --gap 1000000 \
    >../watch.txt 2>&1) &
watcher=$!
saves=("2024-05-05 20:06:00Z|--later" "2024-05-05 20:12:00Z|--one-more" "2024-05-05 21:03:00Z|--fresh")
for entry in "${saves[@]}"; do
    sleep 1
    save_at game/Rating.sav "${entry%%|*}" "${entry#*|}"
done
sleep 1
kill -INT "$watcher"
wait "$watcher" || true
watcher=

# Lines as a terminal shows them; the summary's time is the moment of Ctrl+C.
watch_sample() {
    printf '    $ quillmere-report --watch Rating.sav --keep kept\n'
    sed '$s/^[0-9-]* [0-9:]* /(Ctrl+C)            /; s/^/    /' watch.txt
    printf '\n'
}

{
    echo
    echo 'A folder of backups (a damaged copy, a copy of the same bytes under another'
    echo 'name and a fresh file among them):'
    echo
    sample --history backups
    echo 'While playing, each save as it comes, kept:'
    echo
    watch_sample
    (cd game && sample --history kept)
    echo 'The evening as one session, its rating points beside the average:'
    echo
    (cd game && sample --history --sessions kept)
    echo 'For a spreadsheet (the first nine of its 64 columns):'
    echo
    printf '    $ quillmere-report --history --csv backups > history.csv\n'
    # (Exit status 1: the damaged copy is skipped, as above.)
    { "$tool" --history --csv backups 2>/dev/null || true; } |
        sed '1s/^\xEF\xBB\xBF//; s/\r$//' | cut -d, -f1-9 | sed 's/^/    /'
} >over-time.md

# Each between its markers in the document, without the last sample's blank line.
status=0
for name in report-tool over-time; do
    printf '%s\n' "$(cat "$name.md")" >block.md
    if ((check)); then
        python3 "$root/scripts/doc_block.py" --check "$root/docs/report-tool.md" "$name samples" block.md ||
            status=1
    else
        python3 "$root/scripts/doc_block.py" "$root/docs/report-tool.md" "$name samples" block.md
    fi
done
if ((status != 0)); then
    echo "docs/report-tool.md: the samples are not the tool's output now; run scripts/tool-samples.sh" >&2
fi
exit "$status"
