#!/usr/bin/env bash
# The driver's sealing, which every other case trusts: field values are whole
# decimal 32-bit numbers (a leading zero is no octal), anything else is
# refused with exit code 2 and writes nothing, as is an unknown field.
source "$(dirname "$0")/lib.sh"
fresh_work

case_name=decimal
seal "$E2E_WORK/ten.sav" battles=10 c19.extra11=-2147483648 c0.rating=2147483647
seal "$E2E_WORK/leading-zero.sav" battles=010 c19.extra11=-2147483648 c0.rating=02147483647
cmp -s "$E2E_WORK/ten.sav" "$E2E_WORK/leading-zero.sav" || fail "010 does not seal as 10"

for field in battles=0x10 battles=4294967306 battles=2147483648 battles=-2147483649 battles=1e3 \
    battles= battles=+5 'battles=5 ' c20.battles=1 c1.extra12=1 c01x.wins=1 total=1; do
    case_name="refused $field"
    status=0
    driver seal "$(winpath "$E2E_WORK/refused.sav")" "$field" >/dev/null 2>&1 || status=$?
    ((status == 2)) || fail "exit code $status, expected 2"
    [[ ! -e $E2E_WORK/refused.sav ]] || fail "a file was written"
    rm -f "$E2E_WORK/refused.sav"
done
finish
