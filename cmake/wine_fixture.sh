#!/usr/bin/env bash
# One Wine prefix kept running for a run of tests: the prefix made (by
# scripts/wine-run, once), one persistent wineserver for it, and Wine's own
# services started once by a program of this script's. A test's Windows
# program then starts in a few hundredths of a second instead of seconds, and
# no service inherits a test's output pipes (CTest would wait for them to
# close).
#
#   wine_fixture.sh setup LOG   makes and starts it; the output of Wine and of
#                               the server goes to LOG (emptied first)
#   wine_fixture.sh cleanup     stops the server, and Wine's services with it
#
# For the prefix QUILLMERE_WINEPREFIX, with the QUILLMERE_WINE_* settings
# scripts/wine-run reads. Sourced (tests/e2e/fixture.sh), it only defines
# start_wine_server LOG and stop_wine_server.
#
# As root the server is started without CAP_DAC_OVERRIDE and
# CAP_DAC_READ_SEARCH: Wine opens files in the server, and only then does a
# file without read permission stay unreadable, as it is for a user.

wine_run="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/scripts/wine-run"

start_wine_server() {
    local log=$1
    : "${QUILLMERE_WINEPREFIX:?}"
    export WINEPREFIX=$QUILLMERE_WINEPREFIX
    mkdir -p "$(dirname "$log")"
    : >"$log"
    # A server left behind by an interrupted run would refuse a second one.
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null

    # The first start makes the prefix (under wine-run's lock) and leaves no
    # server behind.
    if [[ ! -f $WINEPREFIX/system.reg ]]; then
        "$wine_run" cmd /c exit </dev/null >>"$log" 2>&1 || {
            echo "cannot make the Wine prefix $WINEPREFIX (see $log)" >&2
            return 1
        }
        wineserver -w
    fi

    local server=(wineserver -p)
    if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null; then
        server=(setpriv --bounding-set -dac_override,-dac_read_search -- "${server[@]}")
    fi
    # The server puts itself in the background once its socket is ready.
    "${server[@]}" </dev/null >>"$log" 2>&1 || {
        echo "cannot start ${server[*]} (see $log)" >&2
        return 1
    }
    # The first program of a server starts Wine's services, which then live
    # as long as the server: this one, with no test's output to hold.
    "$wine_run" cmd /c exit </dev/null >>"$log" 2>&1 || {
        echo "cannot run a program under Wine (see $log)" >&2
        return 1
    }
    echo "wineserver running for $WINEPREFIX: ${server[*]}"
}

stop_wine_server() {
    : "${QUILLMERE_WINEPREFIX:?}"
    WINEPREFIX=$QUILLMERE_WINEPREFIX wineserver -k 2>/dev/null
    WINEPREFIX=$QUILLMERE_WINEPREFIX wineserver -w 2>/dev/null
    return 0
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
    set -uo pipefail
    if [[ ${1:-} == setup && $# -eq 2 ]]; then
        start_wine_server "$2"
    elif [[ ${1:-} == cleanup && $# -eq 1 ]]; then
        stop_wine_server
    else
        echo "usage: $0 setup LOG | cleanup" >&2
        exit 2
    fi
fi
