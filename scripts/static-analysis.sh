#!/usr/bin/env bash
# clang-tidy (checks in .clang-tidy) and cppcheck over the project's own code:
# rating/, report/, app/, cli/, web/, tests/, fuzz/, bench/ and the sample
# writer in scripts/. Exits non-zero on any finding of either.
#
# The compile commands come from the build trees scripts/test.sh builds, each
# configured here again with the test command's options (configure only,
# nothing is compiled), so the script also runs on its own:
# - the native build (build/native, the benchmarks on) for everything that
#   builds natively;
# - the cross build (build/windows, the benchmarks on) for the files only it
#   compiles (the Windows program in app/, the Win32 file read, the
#   end-to-end driver, the least dialogs and the start-up driver). clang-tidy
#   reads those as clang targeting i686-w64-mingw32 with MinGW's C++ headers;
#   cppcheck with its win32A platform and windows library;
# - the browser build (build/web) for the page's module, read by clang-tidy
#   as the freestanding wasm32 code it is.
#
# QUILLMERE_TIDY_BUILD, QUILLMERE_TIDY_CROSS_BUILD and QUILLMERE_TIDY_WEB_BUILD
# pick other build folders.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
native="${QUILLMERE_TIDY_BUILD:-$root/build/native}"
cross="${QUILLMERE_TIDY_CROSS_BUILD:-$root/build/windows}"
web="${QUILLMERE_TIDY_WEB_BUILD:-$root/build/web}"
jobs="$(nproc)"
clang_tidy=clang-tidy-14
if ! command -v "$clang_tidy" >/dev/null; then
    clang_tidy=clang-tidy
fi

cd "$root"
cmake --preset native -B "$native" -DQUILLMERE_BENCH=ON >/dev/null
cmake --preset windows -B "$cross" -DQUILLMERE_BENCH=ON >/dev/null
cmake --preset web -B "$web" >/dev/null

# Project sources in each compile database; the cross list holds only what the
# native build does not compile.
list_sources() {
    python3 - "$root" "$@" <<'EOF'
import json, re, sys
root, database, *exclude = sys.argv[1:]
own = re.compile(re.escape(root) + r"/(rating|report|app|cli|web|tests|fuzz|bench|scripts)/.*\.cpp$")
skip = set()
for other in exclude:
    skip |= {entry["file"] for entry in json.load(open(other))}
files = sorted({entry["file"] for entry in json.load(open(database))
                if own.match(entry["file"]) and entry["file"] not in skip})
print("\n".join(files))
EOF
}
mapfile -t native_files < <(list_sources "$native/compile_commands.json")
mapfile -t cross_files < <(list_sources "$cross/compile_commands.json" "$native/compile_commands.json")
mapfile -t web_files < <(list_sources "$web/compile_commands.json" "$native/compile_commands.json")

# The cross build's compile database restricted to those files, for cppcheck.
python3 - "$cross/compile_commands.json" "$cross/cppcheck_commands.json" "${cross_files[@]}" <<'EOF'
import json, sys
source, target, *files = sys.argv[1:]
wanted = set(files)
entries = [entry for entry in json.load(open(source)) if entry["file"] in wanted]
json.dump(entries, open(target, "w"), indent=1)
EOF

# The same database without the GCC-only flags clang rejects, for clang-tidy.
mkdir -p "$cross/tidy"
python3 - "$cross/compile_commands.json" "$cross/tidy/compile_commands.json" <<'EOF'
import json, sys
source, target = sys.argv[1:]
gcc_only = ("-mpreferred-stack-boundary=", "-ffat-lto-objects")
entries = json.load(open(source))
for entry in entries:
    entry["command"] = " ".join(word for word in entry["command"].split()
                                if not word.startswith(gcc_only))
json.dump(entries, open(target, "w"), indent=1)
EOF

# MinGW's C++ headers, which clang does not find on its own for this target.
mingw_cxx_includes=()
while read -r folder; do
    mingw_cxx_includes+=("--extra-arg=-isystem$folder")
done < <(echo | i686-w64-mingw32-g++-posix -E -x c++ - -v 2>&1 |
    sed -n '/#include <...> search starts here/,/End of search list/p' | grep '/include/c++' |
    sed 's/^ *//')

findings="$(mktemp)"
trap 'rm -f "$findings"' EXIT

echo "clang-tidy: ${#native_files[@]} native, ${#cross_files[@]} cross-built and ${#web_files[@]} browser files"
status=0
printf '%s\n' "${native_files[@]}" |
    xargs -P "$jobs" -n 1 "$clang_tidy" -p "$native" --quiet >>"$findings" 2>/dev/null || status=1
printf '%s\n' "${cross_files[@]}" |
    xargs -P "$jobs" -n 1 "$clang_tidy" -p "$cross/tidy" --quiet \
        --extra-arg-before=--target=i686-w64-mingw32 "${mingw_cxx_includes[@]}" \
        >>"$findings" 2>/dev/null || status=1
printf '%s\n' "${web_files[@]}" |
    xargs -P "$jobs" -n 1 "$clang_tidy" -p "$web" --quiet >>"$findings" 2>/dev/null || status=1
grep -E ': (warning|error): ' "$findings" | sort -u || true
tidy_count=$( (grep -E ': (warning|error): ' "$findings" || true) | sort -u | wc -l)
if ((status != 0 && tidy_count == 0)); then
    echo "clang-tidy failed without a finding; run it by hand on the files above" >&2
    tidy_count=1
fi

# cppcheck. Suppressed, and why:
# - missingIncludeSystem: system and library headers are not analysed.
# - useStlAlgorithm: plain loops are this code's style.
# - constParameterCallback: a callback keeps the signature its caller fixes
#   (benchmark::State&, dialog procedures).
# - leakReturnValNotUsed in app/main.cpp: the single-instance mutex is kept
#   until the process ends, and the handle of an existing one only says that
#   another copy runs, after which the process ends at once.
# - constStatement in report/fixed_decimal.cpp: cppcheck 2.10 takes the
#   functional cast std::uint64_t{a.word[i]} inside parentheses for a statement.
# - knownConditionTrueFalse in report/wide_integer.cpp: cppcheck does not follow
#   unsigned wrap-around (~sum.low + 1 is 0 when sum.low is 0).
cppcheck_options=(
    --enable=warning,style,performance,portability --std=c++20 --inline-suppr
    --error-exitcode=1 --quiet -j "$jobs"
    --template='{file}:{line}:{column}: {severity}: {message} [{id}]'
    --suppress=missingIncludeSystem
    --suppress=useStlAlgorithm
    --suppress=constParameterCallback
    --suppress='leakReturnValNotUsed:*/app/main.cpp'
    --suppress='constStatement:*/report/fixed_decimal.cpp'
    --suppress='knownConditionTrueFalse:*/report/wide_integer.cpp'
)
echo "cppcheck"
cppcheck_status=0
cppcheck "${cppcheck_options[@]}" --project="$native/compile_commands.json" \
    --file-filter="$root/*" 2>"$findings" || cppcheck_status=1
sort -u "$findings"
if ((${#cross_files[@]})); then
    cppcheck "${cppcheck_options[@]}" --platform=win32A --library=windows \
        --project="$cross/cppcheck_commands.json" 2>"$findings" || cppcheck_status=1
    sort -u "$findings"
fi

echo "clang-tidy findings: $tidy_count; cppcheck: $( ((cppcheck_status)) && echo findings || echo clean)"
if ((tidy_count > 0 || cppcheck_status != 0)); then
    exit 1
fi
