#!/usr/bin/env bash
# Set-up and clean-up around the end-to-end tests.
#
#   fixture.sh setup    a private X server, the Wine prefix, and one
#                       persistent wineserver for the whole run, with Wine's
#                       services started (cmake/wine_fixture.sh, as for the
#                       build's other tests under Wine)
#   fixture.sh cleanup  stops that wineserver and the X server
#
# Each suite (a prefix with its own locale or Windows version) has its own X
# server too, so that suites running side by side never share a focus.
set -uo pipefail

: "${E2E_STATE:?}" "${E2E_WINE_RUN:?}" "${E2E_DRIVER:?}" "${QUILLMERE_WINEPREFIX:?}"
export WINEPREFIX="$QUILLMERE_WINEPREFIX"
export WINEDEBUG=-all
source "$(dirname "$0")/../../scripts/xvfb.sh"
source "$(dirname "$0")/../../cmake/wine_fixture.sh"

setup() {
    rm -rf "$E2E_STATE"
    mkdir -p "$E2E_STATE"
    start_xvfb "$E2E_STATE/xvfb.log" || return 1
    echo "$XVFB_PID" >"$E2E_STATE/xvfb.pid"
    echo "$DISPLAY" >"$E2E_STATE/display"
    echo "started Xvfb $DISPLAY (pid $XVFB_PID)"

    # On this display, so that Wine's desktop is started here too.
    start_wine_server "$E2E_STATE/wineserver.log" || return 1
    "$E2E_WINE_RUN" "$E2E_DRIVER" mkdir "Z:${E2E_STATE//\//\\}" \
        </dev/null >>"$E2E_STATE/wineserver.log" 2>&1 || {
        echo "cannot run the driver under Wine" >&2
        return 1
    }
}

cleanup() {
    stop_wine_server
    if [[ -s $E2E_STATE/xvfb.pid ]]; then
        XVFB_PID=$(<"$E2E_STATE/xvfb.pid")
        echo "stopping Xvfb (pid $XVFB_PID)"
        stop_xvfb
        rm -f "$E2E_STATE/xvfb.pid" "$E2E_STATE/display"
    fi
    return 0
}

case ${1:-} in
setup) setup ;;
cleanup) cleanup ;;
*)
    echo "usage: $0 setup|cleanup" >&2
    exit 2
    ;;
esac
