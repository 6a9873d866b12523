#!/usr/bin/env bash
# Builds the release from the committed tree in fresh build folders and writes
# dist/quillmere-VERSION-win32.zip (the files below, in that order, dated
# with the commit) and dist/SHA256SUMS (each file and the zip), and prints
# the sums. The same commit gives the same bytes on any machine with the same
# Debian toolchain (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

# What goes into the zip, in order: the name in the zip, the file it comes
# from, and how it is stored: as it is ("copy"), as text for Windows
# ("text": UTF-8 with a byte-order mark and CR LF line ends, as Notepad on XP
# reads it) or as a command prompt's batch file ("batch": ASCII, CR LF, no
# byte-order mark); scripts/make_release_zip.py.
release_files=(
    "quillmere.exe         build/release/app/quillmere.exe            copy"
    "quillmere-report.exe  build/release/cli/quillmere-report.exe     copy"
    "quillmere.html        build/release-web/quillmere.html           copy"
    "README.txt            docs/players.txt                           text"
    "quillmere-watch.cmd   cli/watch/quillmere-watch.cmd              batch"
)

bash scripts/install-deps.sh

if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
    echo "release.sh: the tree has uncommitted changes; commit them first" >&2
    exit 1
fi
version=$(sed -n 's/^project(quillmere VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip_name=quillmere-$version-win32.zip
commit_time=$(git log -1 --format=%ct)

rm -rf build/release build/release-web dist
cmake --preset windows -B build/release -DQUILLMERE_TESTS=OFF >/dev/null
cmake --build build/release --target quillmere quillmere-report
cmake --preset web -B build/release-web >/dev/null
cmake --build build/release-web --target quillmere_page

mkdir dist
entries=()
names=()
for entry in "${release_files[@]}"; do
    read -r name source kind <<<"$entry"
    entries+=("$name" "$source" "$kind")
    names+=("$name")
done
/usr/bin/python3 scripts/make_release_zip.py "dist/$zip_name" "$commit_time" "${entries[@]}"
(cd dist && sha256sum -- "${names[@]}" "$zip_name" >SHA256SUMS)

echo
echo "commit $(git rev-parse HEAD), built with" \
    $(dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-i686-posix binutils-mingw-w64-i686 \
        mingw-w64-i686-dev clang-14 lld-14 wasi-libc libc++-dev-wasm32 binaryen esbuild zopfli)
cat dist/SHA256SUMS
