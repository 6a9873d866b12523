#!/usr/bin/env bash
# Set-up and clean-up around the end-to-end tests.
#
#   fixture.sh setup    an X display when none is given (Xvfb on the first free
#                       number of E2E_DISPLAYS, else any free one), the Wine
#                       prefix, and one persistent wineserver for the whole run
#   fixture.sh cleanup  stops that wineserver and the Xvfb started here
#
# As root the wineserver is started without CAP_DAC_OVERRIDE and
# CAP_DAC_READ_SEARCH: Wine opens files in the server, and only then does a
# file without read permission stay unreadable, as it is for a user.
set -uo pipefail

: "${E2E_STATE:?}" "${E2E_WINE_RUN:?}" "${E2E_DRIVER:?}" "${QUILLMERE_WINEPREFIX:?}"
export WINEPREFIX="$QUILLMERE_WINEPREFIX"
export WINEDEBUG=-all
displays=${E2E_DISPLAYS:-91 92 93 94}

start_xvfb() {
    local number ready pid
    # "" lets Xvfb pick a free number itself.
    for number in $displays ""; do
        ready="$E2E_STATE/xvfb-ready"
        : >"$ready"
        # -displayfd writes the number once the server accepts clients.
        setsid Xvfb ${number:+":$number"} -screen 0 1280x1024x24 -nolisten tcp -displayfd 3 \
            3>"$ready" </dev/null >>"$E2E_STATE/xvfb.log" 2>&1 &
        pid=$!
        for _ in $(seq 300); do
            if [[ -s $ready ]]; then
                number=$(tr -cd 0-9 <"$ready")
                echo "$pid" >"$E2E_STATE/xvfb.pid"
                echo ":$number" >"$E2E_STATE/display"
                echo "started Xvfb :$number (pid $pid)"
                return 0
            fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    echo "could not start Xvfb on any of: $displays (see $E2E_STATE/xvfb.log)" >&2
    return 1
}

setup() {
    rm -rf "$E2E_STATE"
    mkdir -p "$E2E_STATE"
    if [[ -n ${DISPLAY:-} ]]; then
        echo "using DISPLAY=$DISPLAY"
    else
        start_xvfb || return 1
        DISPLAY=$(<"$E2E_STATE/display")
        export DISPLAY
    fi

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
        local pid
        pid=$(<"$E2E_STATE/xvfb.pid")
        kill "$pid" 2>/dev/null && echo "stopped Xvfb (pid $pid)"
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
