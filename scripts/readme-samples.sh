#!/usr/bin/env bash
# Writes the report tool's sample outputs into README.md (between the
# "report-tool samples" markers) from the real output of the sample file, a
# copy of it one session later and a damaged copy.
#
#   scripts/readme-samples.sh                  build natively, then rewrite README.md
#   scripts/readme-samples.sh --check [TOOL WRITER]
#                                              fail when README.md is not what the
#                                              tool prints now (a test runs this)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

check=0
if [[ ${1:-} == --check ]]; then
    check=1
    shift
fi
if (($# == 2)); then
    tool="$1"
    writer="$2"
else
    cmake --preset native -S "$root" >/dev/null
    cmake --build --preset native --target quillmere-report write_sample_rating >/dev/null
    tool="$root/build/native/cli/quillmere-report"
    writer="$root/build/native/tests/write_sample_rating"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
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
    echo '<!-- report-tool samples: written by scripts/readme-samples.sh -->'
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
    echo '<!-- end of report-tool samples -->'
} >samples.md

python3 - "$root/README.md" samples.md "$check" <<'PY'
import re, sys
readme_path, samples_path, check = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
readme = open(readme_path, encoding="utf-8").read()
samples = open(samples_path, encoding="utf-8").read().replace("\n\n<!-- end", "\n<!-- end")
pattern = re.compile(r"<!-- report-tool samples:.*?<!-- end of report-tool samples -->\n",
                     re.S)
if not pattern.search(readme):
    sys.exit("README.md has no report-tool samples markers")
updated = pattern.sub(lambda _: samples, readme)
if check:
    if updated != readme:
        sys.exit("README.md's report-tool samples are not the tool's output now; "
                 "run scripts/readme-samples.sh")
else:
    open(readme_path, "w", encoding="utf-8").write(updated)
PY
