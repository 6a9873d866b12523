#!/usr/bin/env python3
"""Reads one executable with scripts/pe_image.py and with binutils' objdump
and compares what both say: the header fields, the section table (long
section names included) and every imported function. The resource check,
the release checks and the benchmarks rest on that reader; this keeps it
honest.

Usage: check_pe_image.py objdump FILE...
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "scripts"))
import pe_image  # noqa: E402  (found through the line above)

# The reader's header field, objdump -p's label for it, the number's base there.
HEADER_FIELDS = [
    ("characteristics", "Characteristics", 16),
    ("linker_major", "MajorLinkerVersion", 10),
    ("linker_minor", "MinorLinkerVersion", 10),
    ("magic", "Magic", 16),
    ("size_of_code", "SizeOfCode", 16),
    ("entry_point", "AddressOfEntryPoint", 16),
    ("image_base", "ImageBase", 16),
    ("section_alignment", "SectionAlignment", 16),
    ("file_alignment", "FileAlignment", 16),
    ("os_major", "MajorOSystemVersion", 10),
    ("os_minor", "MinorOSystemVersion", 10),
    ("subsystem_major", "MajorSubsystemVersion", 10),
    ("subsystem_minor", "MinorSubsystemVersion", 10),
    ("size_of_image", "SizeOfImage", 16),
    ("size_of_headers", "SizeOfHeaders", 16),
    ("checksum", "CheckSum", 16),
    ("subsystem", "Subsystem", 16),
    ("dll_characteristics", "DllCharacteristics", 16),
    ("stack_reserve", "SizeOfStackReserve", 16),
    ("heap_reserve", "SizeOfHeapReserve", 16),
    ("directory_count", "NumberOfRvaAndSizes", 16),
]


def objdump(tool, option, path):
    return subprocess.run([tool, option, path], check=True, capture_output=True,
                          text=True).stdout


def objdump_imports(text):
    """(DLL, [function]) in table order from objdump -p's import tables."""
    found = []
    for line in text.splitlines():
        dll = re.match(r"\s+DLL Name: (\S+)", line)
        function = re.match(r"\s+[0-9a-f]+\s+(\d+)\s+(\S+)$", line)
        if dll:
            found.append((dll.group(1), []))
        elif function and found:
            found[-1][1].append(function.group(2))
        elif re.match(r"\s+[0-9a-f]+\s+<none>\s+([0-9a-f]+)$", line) and found:
            found[-1][1].append(f"#{int(line.split()[-1], 16)}")
    return found


def objdump_size(section):
    """The size objdump shows for a section of an image: the stored size,
    unless that is padding past the virtual size, or the section is zeroed
    data with nothing stored (lld keeps such data in an initialised .data
    with no stored bytes, which objdump then shows as 0)."""
    zeroed = section.characteristics & 0x80  # IMAGE_SCN_CNT_UNINITIALIZED_DATA
    if section.virtual_size and ((zeroed and not section.raw_size)
                                 or section.raw_size > section.virtual_size):
        return section.virtual_size
    return section.raw_size


def objdump_sections(text, image_base):
    """(name, virtual size, RVA, file offset) from objdump -h."""
    rows = re.findall(r"^\s*\d+ (\S+)\s+([0-9a-f]{8})\s+([0-9a-f]{8})\s+[0-9a-f]{8}\s+"
                      r"([0-9a-f]{8})", text, re.MULTILINE)
    return [(name, int(size, 16), int(vma, 16) - image_base, int(offset, 16))
            for name, size, vma, offset in rows]


def compare(tool, path):
    """What the reader and objdump say differently about one file."""
    with open(path, "rb") as f:
        data = f.read()
    pe = pe_image.headers(data)
    private = objdump(tool, "-p", path)
    failures = []

    for field, label, base in HEADER_FIELDS:
        match = re.search(rf"^{label}\s+(?:0x)?([0-9a-fA-F]+)", private, re.MULTILINE)
        if not match:
            failures.append(f"objdump prints no {label}")
        elif int(match.group(1), base) != pe[field]:
            failures.append(f"{field}: reader {pe[field]:#x}, objdump {label} {match.group(1)}")
    if pe["checksum"] and pe["checksum"] != pe_image.computed_checksum(data):
        failures.append(f"checksum: header {pe['checksum']:#x}, "
                        f"computed {pe_image.computed_checksum(data):#x}")

    sections = [(s.name, objdump_size(s), s.virtual_address, s.raw_pointer)
                for s in pe_image.sections(data, pe)]
    objdump_table = objdump_sections(objdump(tool, "-h", path), pe["image_base"])
    if sections != objdump_table:
        failures.append(f"sections: reader {sections}, objdump {objdump_table}")

    imports = [(i.dll, i.functions) for i in pe_image.imports(data) if not i.delayed]
    objdump_table = objdump_imports(private)
    if imports != objdump_table:
        failures.append(f"imports: reader {imports}, objdump {objdump_table}")

    if not failures:
        print(f"{path}: {len(HEADER_FIELDS)} header fields, {len(sections)} sections and "
              f"{sum(len(f) for _, f in imports)} imported functions of {len(imports)} DLLs "
              f"read alike by the reader and objdump")
    return failures


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    failed = False
    for path in argv[2:]:
        for failure in compare(argv[1], path):
            print(f"FAIL: {path}: {failure}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
