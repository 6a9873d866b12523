#!/usr/bin/env bash
# Set-up and clean-up around the end-to-end tests.
#
#   fixture.sh setup    a private X server, the Wine prefix, and one
#                       persistent wineserver for the whole run
#   fixture.sh cleanup  stops that wineserver and the X server
#
# Each suite (a prefix with its own locale or Windows version) has its own X
# server too, so that suites running side by side never share a focus.
#
# As root the wineserver is started without CAP_DAC_OVERRIDE and
# CAP_DAC_READ_SEARCH: Wine opens files in the server, and only then does a
# file without read permission stay unreadable, as it is for a user.
set -uo pipefail

: "${E2E_STATE:?}" "${E2E_WINE_RUN:?}" "${E2E_DRIVER:?}" "${QUILLMERE_WINEPREFIX:?}"
export WINEPREFIX="$QUILLMERE_WINEPREFIX"
export WINEDEBUG=-all
source "$(dirname "$0")/../../scripts/xvfb.sh"

setup() {
    rm -rf "$E2E_STATE"
    mkdir -p "$E2E_STATE"
    start_xvfb "$E2E_STATE/xvfb.log" || return 1
    echo "$XVFB_PID" >"$E2E_STATE/xvfb.pid"
    echo "$DISPLAY" >"$E2E_STATE/display"
    echo "started Xvfb $DISPLAY (pid $XVFB_PID)"

    # The first start through wine-run makes the prefix (once, under a lock)
    # and leaves no server behind.
    "$E2E_WINE_RUN" "$E2E_DRIVER" mkdir "Z:${E2E_STATE//\//\\}" || {
        echo "cannot run the driver under Wine" >&2
        return 1
    }
    wineserver -w

    local server=(wineserver -p)
    if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null; then
        server=(setpriv --bounding-set -dac_override,-dac_read_search -- "${server[@]}")
    fi
    # The server puts itself in the background once its socket is ready.
    "${server[@]}" </dev/null >>"$E2E_STATE/wineserver.log" 2>&1 || {
        echo "cannot start ${server[*]}" >&2
        return 1
    }
    echo "wineserver running for $WINEPREFIX: ${server[*]}"
}

cleanup() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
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
