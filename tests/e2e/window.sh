#!/usr/bin/env bash
# The window itself: every way of closing it ends the program with exit code
# 0; the report field can be selected and copied but not changed; the
# window's icon is the program's own.
source "$(dirname "$0")/lib.sh"
fresh_work

folder="$E2E_WORK/program"
program_folder "$folder"
seal "$folder/Rating.sav" battles=9 wins=5 losses=3 draws=1 disconnects=1 c7.battles=9 \
    c7.wins=5 c7.losses=3 c7.draws=1 c7.rating=1499
common=(--app "$(winpath "$folder/quillmere.exe")" --cwd "$(winpath "$folder")"
    --expect "$(winpath "$folder/Rating.sav")")

# ok and close-box are mouse clicks, enter, escape and alt-f4 typed keys
# (SendInput), bm-click, sc-close and wm-close posted messages.
for how in ok enter escape close-box alt-f4 bm-click sc-close wm-close; do
    run_case "close-$how" "${common[@]}" --close "$how"
done

run_case read-only-field "${common[@]}" --read-only-check --close wm-close

# WM_GETICON across processes answers nothing under Wine, so the icon is
# read from the X window: _NET_WM_ICON must hold the program's own icon 102,
# pixel for pixel, not a stand-in.
case_name=icon
echo "--- $case_name"
if ! command -v xprop >/dev/null; then
    echo "SKIPPED: xprop (x11-utils) is not installed, the window icon is not checked"
else
    driver icon-argb "$(winpath "$folder/quillmere.exe")" >"$E2E_WORK/icon-expected" ||
        fail "cannot read icon 102 from the program"
    go="$E2E_WORK/go"
    out="$E2E_WORK/icon-run.out"
    "$E2E_WINE_RUN" "$E2E_DRIVER" run "${common[@]}" --pause-file "$(winpath "$go")" \
        </dev/null >"$out" 2>&1 &
    run_pid=$!
    for _ in $(seq 600); do
        grep -q '^ready' "$out" && break
        kill -0 "$run_pid" 2>/dev/null || break
        sleep 0.1
    done
    x_window=$(awk '/^xwindow/ {print $2}' "$out")
    if [[ -z $x_window || $x_window == 0x0 ]]; then
        fail "no X window for the program's window"
    else
        xprop -id "$x_window" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON |
            sed -n 's/^_NET_WM_ICON=//p' >"$E2E_WORK/icon-shown"
        # The property may hold further sizes after the first image.
        expected_count=$(($(tr -cd , <"$E2E_WORK/icon-expected" | wc -c) + 1))
        shown=$(tr -d ' \r\n' <"$E2E_WORK/icon-shown" | cut -d, -f"1-$expected_count")
        if [[ ! -s $E2E_WORK/icon-shown ]]; then
            fail "the window has no _NET_WM_ICON"
        elif [[ $shown != "$(tr -d ' \r\n' <"$E2E_WORK/icon-expected")" ]]; then
            fail "_NET_WM_ICON is not icon 102: shown $(cut -c1-80 "$E2E_WORK/icon-shown")..., expected $(cut -c1-80 "$E2E_WORK/icon-expected")..."
        fi
    fi
    touch "$go"
    wait "$run_pid" || fail "driver run for the icon"
    cat "$out"
fi

finish
