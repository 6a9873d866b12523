# A private X server for the tests, the benchmark and the screenshot. Sourced,
# not run.
#
#   start_xvfb LOG [SCREEN]  starts Xvfb on a display number it finds free
#                            (SCREEN as WIDTHxHEIGHTxDEPTH, default
#                            1280x1024x24), waits until it takes clients, and
#                            sets DISPLAY and XVFB_PID; returns 1 when it
#                            cannot
#   stop_xvfb                stops the server start_xvfb started
#
# The server runs in a session of its own, so it outlives the test that
# started it until stop_xvfb.

start_xvfb() {
    local log=$1 screen=${2:-1280x1024x24} ready pid attempt
    ready=$(mktemp)
    for attempt in 1 2 3; do
        : >"$ready"
        # -displayfd writes the number once the server accepts clients.
        setsid Xvfb -screen 0 "$screen" -nolisten tcp -displayfd 3 \
            3>"$ready" </dev/null >>"$log" 2>&1 &
        pid=$!
        for _ in $(seq 300); do
            if [[ -s $ready ]]; then
                DISPLAY=":$(tr -cd 0-9 <"$ready")"
                XVFB_PID=$pid
                export DISPLAY XVFB_PID
                rm -f "$ready"
                return 0
            fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        echo "Xvfb did not start (attempt $attempt, see $log)" >&2
    done
    rm -f "$ready"
    return 1
}

stop_xvfb() {
    if [[ -n ${XVFB_PID:-} ]]; then
        kill "$XVFB_PID" 2>/dev/null
        XVFB_PID=
    fi
    return 0
}
