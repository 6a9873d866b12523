#!/usr/bin/env python3
"""Reads a 32-bit Windows executable (PE32): its headers, sections, imports
and resources, for the checks and measurements beside the program; and holds
the one rule for what the shipped program may import (program_import_failures).

Plain functions over the file's bytes; every read is bounds-checked and a
structure that runs past its data raises Malformed. Only the standard
library is used.

Usage: pe_image.py summary FILE   (the facts below as JSON on standard output)
"""

import collections
import hashlib
import json
import struct
import sys

PE32_MAGIC = 0x10B
DIRECTORY_IMPORT = 1
DIRECTORY_RESOURCE = 2
DIRECTORY_DELAY_IMPORT = 13

RT_ICON = 3
RT_DIALOG = 5
RT_GROUP_ICON = 14
RT_MANIFEST = 24

FILE_CHARACTERISTICS = {
    0x0001: "RELOCS_STRIPPED", 0x0002: "EXECUTABLE_IMAGE",
    0x0004: "LINE_NUMS_STRIPPED", 0x0008: "LOCAL_SYMS_STRIPPED",
    0x0020: "LARGE_ADDRESS_AWARE", 0x0100: "32BIT_MACHINE",
    0x0200: "DEBUG_STRIPPED", 0x2000: "DLL",
}
DLL_CHARACTERISTICS = {
    0x0020: "HIGH_ENTROPY_VA", 0x0040: "DYNAMIC_BASE", 0x0080: "FORCE_INTEGRITY",
    0x0100: "NX_COMPAT", 0x0200: "NO_ISOLATION", 0x0400: "NO_SEH",
    0x0800: "NO_BIND", 0x1000: "APPCONTAINER", 0x2000: "WDM_DRIVER",
    0x4000: "GUARD_CF", 0x8000: "TERMINAL_SERVER_AWARE",
}

# The optional header of a PE32 image up to its data directories, in order.
OPTIONAL_HEADER = (
    ("magic", "H"), ("linker_major", "B"), ("linker_minor", "B"),
    ("size_of_code", "I"), ("size_of_initialized_data", "I"),
    ("size_of_uninitialized_data", "I"), ("entry_point", "I"),
    ("base_of_code", "I"), ("base_of_data", "I"), ("image_base", "I"),
    ("section_alignment", "I"), ("file_alignment", "I"),
    ("os_major", "H"), ("os_minor", "H"), ("image_major", "H"), ("image_minor", "H"),
    ("subsystem_major", "H"), ("subsystem_minor", "H"), ("win32_version", "I"),
    ("size_of_image", "I"), ("size_of_headers", "I"), ("checksum", "I"),
    ("subsystem", "H"), ("dll_characteristics", "H"),
    ("stack_reserve", "I"), ("stack_commit", "I"),
    ("heap_reserve", "I"), ("heap_commit", "I"),
    ("loader_flags", "I"), ("directory_count", "I"),
)
OPTIONAL_HEADER_FORMAT = "<" + "".join(kind for _, kind in OPTIONAL_HEADER)

Section = collections.namedtuple(
    "Section", "name virtual_size virtual_address raw_size raw_pointer characteristics")
Import = collections.namedtuple("Import", "dll functions delayed")
Resource = collections.namedtuple("Resource", "type name language rva data")


class Malformed(ValueError):
    """A structure of the file runs past its data or contradicts itself."""


def unpack(fmt, data, offset, what):
    """struct.unpack_from with the bounds stated in the error."""
    size = struct.calcsize(fmt)
    if offset < 0 or offset + size > len(data):
        raise Malformed(f"{what}: needs bytes {offset}..{offset + size}, "
                        f"the data ends at {len(data)}")
    return struct.unpack_from(fmt, data, offset)


def flag_names(value, names):
    """The names of the bits set in value; unnamed bits as hex."""
    found = [name for bit, name in names.items() if value & bit]
    rest = value & ~sum(names)
    if rest:
        found.append(f"0x{rest:X}")
    return found


# ------------------------------------------------------------------ headers


def headers(data):
    """The file header and the PE32 optional header as one dict, with
    "directories" a list of (RVA, size) and the offsets of the checksum and
    of the section table."""
    if data[:2] != b"MZ":
        raise Malformed("not an MZ executable")
    (pe_offset,) = unpack("<I", data, 0x3C, "DOS header")
    if unpack("<4s", data, pe_offset, "PE signature")[0] != b"PE\0\0":
        raise Malformed("no PE signature")
    (machine, section_count, time_stamp, symbol_table, symbol_count, optional_size,
     characteristics) = unpack("<HHIIIHH", data, pe_offset + 4, "file header")
    optional = pe_offset + 24
    result = {"machine": machine, "section_count": section_count,
              "time_stamp": time_stamp, "characteristics": characteristics,
              "symbol_table": symbol_table, "symbol_count": symbol_count}
    (magic,) = unpack("<H", data, optional, "optional header")
    if magic != PE32_MAGIC:
        raise Malformed(f"optional header magic 0x{magic:X}, not PE32 (0x10B)")
    values = unpack(OPTIONAL_HEADER_FORMAT, data, optional, "optional header")
    result.update(zip((name for name, _ in OPTIONAL_HEADER), values))
    directories_at = optional + struct.calcsize(OPTIONAL_HEADER_FORMAT)
    count = min(result["directory_count"], 16)
    if directories_at + 8 * count > optional + optional_size:
        raise Malformed(f"{count} data directories do not fit the optional header")
    result["directories"] = [unpack("<II", data, directories_at + 8 * i, "data directory")
                             for i in range(count)]
    result["checksum_offset"] = optional + 64
    result["section_table"] = optional + optional_size
    return result


def sections(data, pe=None):
    """The section table, in file order."""
    pe = pe or headers(data)
    found = []
    for i in range(pe["section_count"]):
        (name, virtual_size, virtual_address, raw_size, raw_pointer,
         _, _, _, _, characteristics) = unpack("<8sIIIIIIHHI", data,
                                               pe["section_table"] + 40 * i, "section table")
        name = name.rstrip(b"\0").decode("latin-1")
        if name[1:].isdigit() and name.startswith("/"):
            # A longer name (an image with its symbols, .debug_info) stands in
            # the string table after the symbols, 18 bytes each.
            strings = pe["symbol_table"] + 18 * pe["symbol_count"]
            name = c_string(data, strings + int(name[1:]), "section name")
        found.append(Section(name, virtual_size, virtual_address, raw_size, raw_pointer,
                             characteristics))
    return found


def size_without_resources(data):
    """The file's size less the raw size of its .rsrc section."""
    return len(data) - sum(s.raw_size for s in sections(data) if s.name == ".rsrc")


def computed_checksum(data, pe=None):
    """The image checksum as the loader computes it: 16-bit words summed with
    end-around carry, the checksum field itself skipped, plus the length."""
    pe = pe or headers(data)
    at = pe["checksum_offset"]
    image = bytearray(data)
    image[at:at + 4] = bytes(4)
    if len(image) % 2:
        image.append(0)
    total = sum(memoryview(image).cast("H"))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return total + len(data)


# ---------------------------------------------------------- addresses


def file_offset(data, pe_sections, rva, what):
    """Where the byte at rva lies in the file."""
    for s in pe_sections:
        if s.virtual_address <= rva < s.virtual_address + max(s.virtual_size, s.raw_size):
            offset = rva - s.virtual_address
            if offset >= s.raw_size or s.raw_pointer + offset >= len(data):
                raise Malformed(f"{what}: RVA 0x{rva:X} lies outside the stored part of {s.name}")
            return s.raw_pointer + offset
    raise Malformed(f"{what}: RVA 0x{rva:X} is in no section")


def c_string(data, offset, what):
    end = data.find(b"\0", offset)
    if end < 0:
        raise Malformed(f"{what}: unterminated name at {offset}")
    return data[offset:end].decode("latin-1")


# -------------------------------------------------------------- imports


def imports(data):
    """Every imported DLL with its functions (names, or "#ordinal"), in
    table order: the ordinary imports first, then the delay-loaded ones."""
    pe = headers(data)
    table = sections(data, pe)
    directories = pe["directories"]
    found = []

    def functions(lookup_rva, what):
        names = []
        at = file_offset(data, table, lookup_rva, what)
        while True:
            (entry,) = unpack("<I", data, at, what)
            if entry == 0:
                return names
            if entry & 0x80000000:
                names.append(f"#{entry & 0xFFFF}")
            else:
                # A hint word, then the name.
                names.append(c_string(data, file_offset(data, table, entry, what) + 2, what))
            at += 4

    if len(directories) > DIRECTORY_IMPORT and directories[DIRECTORY_IMPORT][0]:
        at = file_offset(data, table, directories[DIRECTORY_IMPORT][0], "import table")
        while True:
            lookup, _, _, name, thunk = unpack("<IIIII", data, at, "import table")
            if not (lookup or name or thunk):
                break
            dll = c_string(data, file_offset(data, table, name, "import name"), "import name")
            found.append(Import(dll, functions(lookup or thunk, f"imports of {dll}"), False))
            at += 20

    if len(directories) > DIRECTORY_DELAY_IMPORT and directories[DIRECTORY_DELAY_IMPORT][0]:
        at = file_offset(data, table, directories[DIRECTORY_DELAY_IMPORT][0],
                         "delay import table")
        while True:
            attributes, name, _, _, lookup, _, _, _ = unpack("<IIIIIIII", data, at,
                                                            "delay import table")
            if not name:
                break
            # Old-style tables hold addresses, not RVAs.
            base = 0 if attributes & 1 else pe["image_base"]
            dll = c_string(data, file_offset(data, table, name - base, "delay import name"),
                           "delay import name")
            found.append(Import(dll, functions(lookup - base, f"delayed imports of {dll}"), True))
            at += 32
    return found


# ------------------------------------------------- the program's imports

# What the shipped program may import: only these functions of KERNEL32 and
# USER32, each one Windows XP exports (documented there as available since
# Windows 2000 or earlier), by name and none delay-loaded; no C runtime. A
# new import belongs here only after its documentation says so.
PROGRAM_IMPORTS = {
    "kernel32.dll": {
        "CloseHandle", "CreateFileA", "CreateFileW", "CreateMutexA", "CreateMutexW",
        "ExitProcess", "GetACP", "GetCPInfo", "GetCommandLineA", "GetCommandLineW",
        "GetFileSize", "GetLastError", "GetModuleFileNameA", "GetModuleFileNameW",
        "GetModuleHandleA", "GetModuleHandleW", "IsDBCSLeadByte", "IsDBCSLeadByteEx",
        "IsValidCodePage", "MultiByteToWideChar", "OpenMutexA", "OpenMutexW", "ReadFile",
        "SetCurrentDirectoryA", "SetCurrentDirectoryW", "WideCharToMultiByte",
        "lstrlenA", "lstrlenW",
    },
    "user32.dll": {
        "CreateDialogParamA", "CreateDialogParamW", "DefWindowProcA", "DefWindowProcW",
        "DestroyWindow", "DispatchMessageA", "DispatchMessageW", "GetDlgItem",
        "GetMessageA", "GetMessageW", "InvalidateRect", "IsDialogMessageA",
        "IsDialogMessageW", "LoadIconA", "LoadIconW", "LoadImageA", "LoadImageW",
        "PostQuitMessage", "RedrawWindow", "SendDlgItemMessageA", "SendDlgItemMessageW",
        "SendMessageA", "SendMessageW", "SetDlgItemTextA", "SetDlgItemTextW",
        "SetWindowTextA", "SetWindowTextW", "ShowWindow", "TranslateMessage",
        "UpdateWindow",
    },
}


def program_import_failures(found):
    """Each way the imports `found` (from imports()) break the rule above."""
    if not found:
        return ["imports: none found (the program needs KERNEL32.dll and USER32.dll)"]
    failures = []
    for dll in found:
        allowed = PROGRAM_IMPORTS.get(dll.dll.lower())
        if allowed is None:
            failures.append(f"imports: {dll.dll} (only KERNEL32.dll and USER32.dll)")
            continue
        if dll.delayed:
            failures.append(f"imports: {dll.dll} is delay-loaded")
        for function in dll.functions:
            if function not in allowed:
                failures.append(f"imports: {dll.dll} {function} is not known to be on "
                                "Windows XP")
    return failures


# ------------------------------------------------------------ resources


def resources(data):
    """Every resource as (type, name, language, rva, data), in directory
    order; types, names and languages are numbers, or strings where the
    directory names them."""
    pe = headers(data)
    table = sections(data, pe)
    directories = pe["directories"]
    if len(directories) <= DIRECTORY_RESOURCE or not directories[DIRECTORY_RESOURCE][0]:
        return []
    base = file_offset(data, table, directories[DIRECTORY_RESOURCE][0], "resource directory")

    def entries(offset, what):
        at = base + offset
        named, numbered = unpack("<HH", data, at + 12, what)
        result = []
        for i in range(named + numbered):
            name, target = unpack("<II", data, at + 16 + 8 * i, what)
            if name & 0x80000000:
                string_at = base + (name & 0x7FFFFFFF)
                (length,) = unpack("<H", data, string_at, what)
                (raw,) = unpack(f"<{2 * length}s", data, string_at + 2, what)
                name = raw.decode("utf-16-le", "replace")
            result.append((name, target))
        return result

    def subdirectory(target, what):
        if not target & 0x80000000:
            raise Malformed(f"{what} is not a directory")
        return target & 0x7FFFFFFF

    found = []
    for type_id, type_target in entries(0, "resource types"):
        what = f"resource type {type_id}"
        for name, name_target in entries(subdirectory(type_target, what), what):
            what = f"resource {type_id}/{name}"
            for language, leaf in entries(subdirectory(name_target, what), what):
                if leaf & 0x80000000:
                    raise Malformed(f"resource {type_id}/{name}/{language} nests too deep")
                rva, size, _, _ = unpack("<IIII", data, base + leaf, "resource data entry")
                start = file_offset(data, table, rva, what)
                if start + size > len(data):
                    raise Malformed(f"{what}: data runs past the file")
                found.append(Resource(type_id, name, language, rva, data[start:start + size]))
    return found


# -------------------------------------------------------------- summary


def summary(data):
    """The facts above in one JSON-ready dict."""
    pe = headers(data)
    table = sections(data, pe)
    return {
        "file_size": len(data),
        "size_without_resources": size_without_resources(data),
        "machine": pe["machine"],
        "characteristics": flag_names(pe["characteristics"], FILE_CHARACTERISTICS),
        "time_stamp": pe["time_stamp"],
        "subsystem": pe["subsystem"],
        "os_version": f"{pe['os_major']}.{pe['os_minor']}",
        "subsystem_version": f"{pe['subsystem_major']}.{pe['subsystem_minor']}",
        "dll_characteristics": flag_names(pe["dll_characteristics"], DLL_CHARACTERISTICS),
        "image_base": pe["image_base"],
        "entry_point": pe["entry_point"],
        "checksum": pe["checksum"],
        "computed_checksum": computed_checksum(data, pe),
        "sections": [{"name": s.name, "virtual_size": s.virtual_size,
                      "raw_size": s.raw_size} for s in table],
        "imports": [{"dll": i.dll, "functions": i.functions, "delayed": i.delayed}
                    for i in imports(data)],
        "resources": [{"type": r.type, "name": r.name, "language": r.language,
                       "size": len(r.data), "sha256": hashlib.sha256(r.data).hexdigest()}
                      for r in resources(data)],
    }


def main(argv):
    if len(argv) != 3 or argv[1] != "summary":
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    try:
        with open(argv[2], "rb") as f:
            facts = summary(f.read())
    except OSError as error:
        print(f"pe_image.py: {argv[2]}: {error.strerror}", file=sys.stderr)
        return 1
    except Malformed as error:
        print(f"pe_image.py: {argv[2]}: {error}", file=sys.stderr)
        return 1
    json.dump(facts, sys.stdout, indent=2)
    print()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
