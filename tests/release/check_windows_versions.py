#!/usr/bin/env python3
"""Checks that the built program can start on Windows XP and every later
Windows, from what the loader reads and what the processor runs:

- the lowest system and subsystem version in the header is at most 5.1 (XP
  refuses an executable that asks for more);
- ASLR and DEP stay on (DYNAMIC_BASE with a relocation table, NX_COMPAT);
- no thread-local data directory (nothing of a C runtime's start-up);
- only KERNEL32 and USER32 are imported, by name, not delay-loaded, and
  every imported function is one that Windows XP has (the rule and its
  table in scripts/pe_image.py);
- no instruction beyond SSE2 (disassembled with objdump): no SSE3, SSSE3,
  SSE4, AVX or later bit-manipulation instructions, which XP-era processors
  lack.

Prints every failed check and exits with 1; prints the facts either way.

Usage: check_windows_versions.py OBJDUMP PROGRAM
"""

import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import pe_image  # noqa: E402  (found through the line above)

WINDOWS_XP = (5, 1)
DIRECTORY_BASE_RELOCATION = 5
DIRECTORY_TLS = 9

# Mnemonics of the instruction sets after SSE2, as objdump spells them.
AFTER_SSE2 = re.compile(
    r"^("
    # SSE3
    r"addsubp[sd]|h(add|sub)p[sd]|lddqu|movddup|movs[hl]dup|fisttp[sl]?|monitor|mwait"
    # SSSE3
    r"|pabs[bwd]|palignr|ph(add|sub)(w|d|sw)|pmaddubsw|pmulhrsw|pshufb|psign[bwd]"
    # SSE4.1 and SSE4.2
    r"|blendv?p[sd]|dpp[sd]|extractps|insertps|movntdqa|mpsadbw|packusdw|pblend(vb|w)"
    r"|pcmpeqq|pextr[bdq]|pinsr[bdq]|pmax(sb|sd|ud|uw)|pmin(sb|sd|ud|uw)|pmov[sz]x\w*"
    r"|pmuldq|pmulld|ptest|round[ps][sd]|crc32\w*|pcmp[ei]str[im]|pcmpgtq|popcnt"
    # later bit manipulation and byte order
    r"|lzcnt|tzcnt|andn|bextr|blsi|blsmsk|blsr|bzhi|mulx|pdep|pext|rorx|sarx|shlx|shrx"
    r"|movbe|adcx|adox"
    # AVX and later: every VEX or EVEX encoded instruction (verr and verw are
    # the 286's)
    r"|v(?!err$|erw$)\w+"
    r")$")
# Registers of AVX and later.
WIDE_REGISTERS = re.compile(r"%(ymm|zmm|k)[0-9]")


def check_header(pe, table, failures):
    versions = {
        "lowest system version": (pe["os_major"], pe["os_minor"]),
        "subsystem version": (pe["subsystem_major"], pe["subsystem_minor"]),
    }
    for what, version in versions.items():
        print(f"{what}: {version[0]}.{version[1]}")
        if version > WINDOWS_XP:
            failures.append(f"{what} {version[0]}.{version[1]} is above Windows XP's 5.1")
    flags = pe_image.flag_names(pe["dll_characteristics"], pe_image.DLL_CHARACTERISTICS)
    print(f"DLL characteristics: {', '.join(flags)}")
    for flag in ("DYNAMIC_BASE", "NX_COMPAT"):
        if flag not in flags:
            failures.append(f"header: {flag} is not set")
    directories = pe["directories"]
    relocations = directories[DIRECTORY_BASE_RELOCATION] if len(directories) > 5 else (0, 0)
    if pe["characteristics"] & 0x0001 or not relocations[1]:
        failures.append("header: no relocation table, so the system cannot move the program")
    if len(directories) > DIRECTORY_TLS and directories[DIRECTORY_TLS][0]:
        failures.append("header: a thread-local data directory")
    names = [s.name for s in table]
    print(f"sections: {', '.join(names)}")
    for name in names:
        if name.startswith((".tls", ".CRT")):
            failures.append(f"section {name}: start-up data of a C runtime")


def check_imports(found, failures):
    for dll in found:
        print(f"imports from {dll.dll}: {', '.join(dll.functions)}")
    failures.extend(pe_image.program_import_failures(found))


def check_instructions(objdump, program, failures):
    listing = subprocess.run([objdump, "-d", "--no-show-raw-insn", program], check=True,
                             capture_output=True, text=True).stdout
    count = 0
    before = len(failures)
    for line in listing.splitlines():
        match = re.match(r"^\s*([0-9a-f]+):\s+(\S+)\s*(.*)$", line)
        if not match:
            continue
        count += 1
        address, mnemonic, operands = match.groups()
        if AFTER_SSE2.match(mnemonic) or WIDE_REGISTERS.search(operands):
            failures.append(f"instruction at 0x{address}: {mnemonic} {operands} "
                            "needs more than SSE2")
    beyond = len(failures) - before
    print(f"instructions: {count}, {beyond or 'none'} beyond SSE2")
    if not count:
        failures.append("instructions: objdump disassembled nothing")


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    objdump, program = argv[1], argv[2]
    with open(program, "rb") as f:
        data = f.read()
    failures = []
    try:
        pe = pe_image.headers(data)
        check_header(pe, pe_image.sections(data, pe), failures)
        check_imports(pe_image.imports(data), failures)
    except pe_image.Malformed as error:
        failures.append(f"malformed file: {error}")
    check_instructions(objdump, program, failures)
    for failure in failures:
        print(f"FAIL: {failure}")
    if failures:
        print(f"{program}: {len(failures)} check(s) failed")
        return 1
    print(f"{program}: starts on Windows XP and later, on processors with SSE2")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
