#!/usr/bin/env bash
# Writes the report tool's synopsis, options table and exit status table into
# docs/report-tool.md (each between its markers) from the option table in
# cli/options.cpp, the one the parser and --help read.
#
#   scripts/tool-doc-blocks.sh                     build natively, then rewrite
#                                                  docs/report-tool.md
#   scripts/tool-doc-blocks.sh --check [PROGRAM]   fail when a block is not what
#                                                  the table gives now (a test
#                                                  runs this)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

check=0
if [[ ${1:-} == --check ]]; then
    check=1
    shift
fi
if (($# == 1)); then
    program="$(realpath "$1")"
else
    cmake --preset native -S "$root" >/dev/null
    cmake --build --preset native --target tool_doc_blocks >/dev/null
    program="$root/build/native/cli/tool_doc_blocks"
fi

block="$(mktemp)"
trap 'rm -f "$block"' EXIT
status=0
for name in "synopsis" "options table" "exit status table"; do
    "$program" "$name" >"$block"
    if ((check)); then
        python3 "$root/scripts/doc_block.py" --check "$root/docs/report-tool.md" "$name" "$block" ||
            status=1
    else
        python3 "$root/scripts/doc_block.py" "$root/docs/report-tool.md" "$name" "$block"
    fi
done
if ((status != 0)); then
    echo "docs/report-tool.md: the option tables are not the tool's now; run scripts/tool-doc-blocks.sh" >&2
fi
exit "$status"
