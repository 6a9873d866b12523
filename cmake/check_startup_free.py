#!/usr/bin/env python3
"""Refuses a program linked without the C runtime that still needs its start-up.

Reads the linker's map (GNU ld's or lld's) and fails when any input section
that only the runtime's start-up would act on has content: dynamic
initialisers and finalisers (.ctors, .dtors, .init_array, .fini_array, the
.CRT$X* tables) or thread-local data (.tls, .tls$*). Nothing would ever run or
set them up, so the program would start with wrong values instead of failing.
On failure the program is removed, so the build fails and stays failed.

Usage: check_startup_free.py MAP PROGRAM
"""

import os
import re
import sys

NEEDS_STARTUP = re.compile(r"^\.(ctors|dtors|init_array|fini_array|CRT\$X|tls)([.$].*)?$")

# GNU ld: " .ctors   0x00402990   0x4 file.o" (the name may stand alone on
# its line, the address and size on the next).
GNU_INPUT = re.compile(r"^ (\.\S+)\s*$|^ (\.\S+)?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
# lld: "  00402990 00000004     4         file.o:(.ctors)"
LLD_INPUT = re.compile(r"^\s*[0-9a-f]+\s+([0-9a-f]+)\s+\d+\s+(\S.*):\((\.[^)]+)\)$")


def startup_sections(lines):
    """(section, size, file) for each input section the start-up would need."""
    found = []
    pending = None
    for line in lines:
        line = line.rstrip("\n")
        match = LLD_INPUT.match(line)
        if match:
            size, source, name = int(match[1], 16), match[2], match[3]
            if size and NEEDS_STARTUP.match(name):
                found.append((name, size, source))
            continue
        match = GNU_INPUT.match(line)
        if not match:
            pending = None
            continue
        if match[1]:
            pending = match[1]
            continue
        name = match[2] or pending
        pending = None
        size, source = int(match[4], 16), match[5].strip()
        if name and size and NEEDS_STARTUP.match(name):
            found.append((name, size, source))
    return found


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    map_path, program = argv[1], argv[2]
    with open(map_path, encoding="utf-8", errors="replace") as f:
        found = startup_sections(f)
    for name, size, source in found:
        print(f"{program}: {source}: {name} ({size} bytes) needs the C runtime's start-up "
              "(a dynamic initialiser or thread-local data)", file=sys.stderr)
    if found:
        os.remove(program)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
