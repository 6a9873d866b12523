#!/usr/bin/env bash
# Builds the programs a second time from a copy of the source tree at another
# path, in a build folder of another name, and compares each executable with
# its first build byte for byte. A program's target is its file name without
# the extension.
#
# Usage: reproducible_build.sh SOURCE_DIR TOOLCHAIN_FILE BUILD_TYPE PROGRAM...
set -euo pipefail
source_dir=$1 toolchain=$2 build_type=$3
shift 3
programs=("$@")

work=$(mktemp -d /tmp/quillmere-again.XXXXXX)
trap 'rm -rf "$work"' EXIT
copy=$work/another/source-folder
mkdir -p "$copy"

# The files of the tree as they are now (committed or not), without builds.
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
        (cd "$source_dir" && xargs -0 cp --parents -t "$copy" 2>/dev/null || true)
else
    tar -C "$source_dir" --exclude=./build --exclude=./dist -cf - . | tar -C "$copy" -xf -
fi

toolchain_copy=$copy/${toolchain#"$source_dir"/}
cmake -S "$copy" -B "$work/elsewhere" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain_copy" \
    -DCMAKE_BUILD_TYPE="$build_type" -DQUILLMERE_TESTS=OFF -DQUILLMERE_WERROR=ON >/dev/null
targets=()
for program in "${programs[@]}"; do
    name=$(basename "$program")
    targets+=("${name%.*}")
done
cmake --build "$work/elsewhere" --target "${targets[@]}" >/dev/null

for program in "${programs[@]}"; do
    again=$(find "$work/elsewhere" -name "$(basename "$program")" -type f | head -1)
    if [[ -z $again ]] || ! cmp "$program" "$again"; then
        echo "the build from $copy differs from $program" >&2
        [[ -n $again ]] && { cmp -l "$program" "$again" | head -20 >&2 || true; }
        exit 1
    fi
    echo "the same $(stat -c %s "$program") bytes of $(basename "$program") from $copy"
done
