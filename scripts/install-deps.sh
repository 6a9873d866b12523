#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, once: a package
# that is already installed is left alone, and apt is not touched at all when
# nothing is missing. Needs root (or sudo) only when something is missing.
set -euo pipefail

# libclang-rt-dev is the fuzzer's runtime for Debian's own clang, whatever
# its version (14 on Debian 12).
packages=(
    cmake ninja-build g++ clang libclang-rt-dev lld llvm clang-tidy cppcheck clang-format
    g++-mingw-w64-i686 binutils-mingw-w64-i686
    wine wine32:i386 fonts-wine xvfb xauth xdotool x11-utils imagemagick fonts-ipafont-gothic locales
    googletest libgtest-dev libbenchmark-dev python3
    wasi-libc libc++-dev-wasm32 binaryen esbuild zopfli chromium chromium-driver python3-selenium
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    sudo=()
    if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
    echo "installing: ${missing[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
fi

# Wine takes its ANSI code page (932) from a Japanese UTF-8 locale, which
# must exist for Japanese file names to work.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    sudo=()
    if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
    echo "generating locale ja_JP.UTF-8"
    "${sudo[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi

# The browser tests' accessibility audit, axe-core, from the npm registry into
# tests/web/node_modules, exactly as tests/web/package-lock.json pins it;
# again only when the lock file changed since the last install.
web_tests="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
if ! cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.installed-lock.json"; then
    if ! command -v npm >/dev/null; then
        sudo=()
        if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
        echo "installing: npm"
        "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends npm
    fi
    echo "installing the browser tests' npm packages into $web_tests/node_modules"
    npm ci --prefix "$web_tests" --no-audit --no-fund --loglevel=error
    cp "$web_tests/package-lock.json" "$web_tests/node_modules/.installed-lock.json"
fi
