#!/usr/bin/env python3
"""Reads the built quillmere.exe back and checks what the compilers put in it.

The file header (32-bit GUI program), the imported DLLs (system ones only,
nothing of the MinGW runtime), and the three resources the window relies
on: dialog 101 word by word, icon group 102 with its images, and the
application manifest. Prints every failed check and exits with 1; prints
the size of the file, split into resources and the rest, either way.

Usage: check_resources.py quillmere.exe
"""

import struct
import sys
import xml.etree.ElementTree as ElementTree

RT_ICON = 3
RT_DIALOG = 5
RT_GROUP_ICON = 14
RT_MANIFEST = 24
LANG_JAPANESE = 0x411
LANG_ENGLISH_US = 0x409

IDD_REPORT = 101
IDI_APP = 102
ICON_SIZES = (256, 48, 32, 16)
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "msvcrt.dll"}

ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
TRUST_NAMESPACES = ("urn:schemas-microsoft-com:asm.v2",
                    "urn:schemas-microsoft-com:asm.v3")

BUTTON = ("ordinal", 0x0080)
EDIT = ("ordinal", 0x0081)

# Dialog 101: every field of the extended template, in file order.
DIALOG = [
    ("dlgVer", 1), ("signature", 0xFFFF), ("helpID", 0), ("exStyle", 0),
    ("style", 0x90C80848), ("cDlgItems", 2),
    ("x", 0), ("y", 0), ("cx", 220), ("cy", 158),
    ("menu", ""), ("windowClass", ""), ("title", "Dialog"),
    ("pointsize", 8), ("weight", 400), ("italic", 0), ("charset", 1),
    ("typeface", "MS Shell Dlg"),
]
ITEMS = [
    [("helpID", 0), ("exStyle", 0), ("style", 0x50010000),
     ("x", 163), ("y", 140), ("cx", 53), ("cy", 14), ("id", 1),
     ("windowClass", BUTTON), ("title", "OK"), ("extraCount", 0)],
    [("helpID", 0), ("exStyle", 0x00000200), ("style", 0x50010884),
     ("x", 4), ("y", 5), ("cx", 212), ("cy", 130), ("id", 1022),
     ("windowClass", EDIT), ("title", ""), ("extraCount", 0)],
]


class Malformed(Exception):
    """A structure runs past its data; the rest of that check is moot."""


class Reader:
    """Little-endian fields from bytes, with bounds checks."""

    def __init__(self, data, what, position=0):
        self.data = data
        self.what = what
        self.position = position

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.position + size > len(self.data):
            raise Malformed(f"{self.what}: ends at byte {len(self.data)}, "
                            f"needed {self.position + size}")
        values = struct.unpack_from(fmt, self.data, self.position)
        self.position += size
        return values[0] if len(values) == 1 else values

    def u16(self):
        return self.take("<H")

    def i16(self):
        return self.take("<h")

    def u32(self):
        return self.take("<I")

    def align4(self, failures):
        """Skips to the next DWORD; the padding must be zero."""
        while self.position % 4:
            if self.take("<B") != 0:
                failures.append(f"{self.what}: non-zero padding byte at {self.position - 1}")

    def sz_or_ord(self):
        """A template string: 0 (none), 0xFFFF plus an ordinal, or UTF-16."""
        first = self.u16()
        if first == 0:
            return ""
        if first == 0xFFFF:
            return ("ordinal", self.u16())
        chars = [first]
        while True:
            c = self.u16()
            if c == 0:
                break
            chars.append(c)
        return struct.pack(f"<{len(chars)}H", *chars).decode("utf-16-le", "replace")


def show(value):
    if isinstance(value, int):
        return f"0x{value:X}" if value > 9 else str(value)
    if isinstance(value, tuple):
        return f"ordinal 0x{value[1]:04X}"
    return repr(value)


# --------------------------------------------------------------------- PE


def parse_pe(data):
    """Header fields, sections and data directories of a PE image."""
    r = Reader(data, "PE file")
    if data[:2] != b"MZ":
        raise Malformed("not an MZ executable")
    r.position = 0x3C
    r.position = r.u32()
    if r.take("<4s") != b"PE\0\0":
        raise Malformed("no PE signature")
    pe = {}
    (pe["machine"], sections, _, _, _, optional_size, pe["characteristics"]) = r.take("<HHIIIHH")
    optional = r.position
    pe["magic"] = r.u16()
    if pe["magic"] != 0x10B:
        return pe
    r.position = optional + 28
    pe["image_base"] = r.u32()
    r.position = optional + 68
    pe["subsystem"] = r.u16()
    r.position = optional + 92
    count = r.u32()
    pe["directories"] = [r.take("<II") for _ in range(min(count, 16))]
    r.position = optional + optional_size
    pe["sections"] = []
    for _ in range(sections):
        name, vsize, va, raw_size, raw_pointer = r.take("<8sIIII")
        r.position += 16
        pe["sections"].append({"name": name.rstrip(b"\0").decode("latin-1"),
                               "vsize": vsize, "va": va,
                               "raw_size": raw_size, "raw_pointer": raw_pointer})
    return pe


def file_offset(pe, rva, what):
    for s in pe["sections"]:
        if s["va"] <= rva < s["va"] + max(s["vsize"], s["raw_size"]):
            offset = rva - s["va"]
            if offset >= s["raw_size"]:
                raise Malformed(f"{what}: RVA 0x{rva:X} lies outside the stored part of {s['name']}")
            return s["raw_pointer"] + offset
    raise Malformed(f"{what}: RVA 0x{rva:X} is in no section")


def c_string(data, offset):
    end = data.find(b"\0", offset)
    if end < 0:
        raise Malformed(f"unterminated name at {offset}")
    return data[offset:end].decode("latin-1")


def imported_dlls(data, pe):
    names = []
    rva, size = pe["directories"][1] if len(pe["directories"]) > 1 else (0, 0)
    if rva:
        r = Reader(data, "import table", file_offset(pe, rva, "import table"))
        while True:
            lookup, _, _, name, thunk = r.take("<IIIII")
            if not (lookup or name or thunk):
                break
            names.append(c_string(data, file_offset(pe, name, "import name")))
    rva, size = pe["directories"][13] if len(pe["directories"]) > 13 else (0, 0)
    if rva:
        r = Reader(data, "delay import table", file_offset(pe, rva, "delay import table"))
        while True:
            attributes, name = r.take("<II")
            r.position += 24
            if not name:
                break
            if not attributes & 1:
                name -= pe["image_base"]
            names.append(c_string(data, file_offset(pe, name, "delay import name")) + " (delayed)")
    return names


def resources(data, pe):
    """Every resource as (type, name, language, data RVA, bytes)."""
    rva, _ = pe["directories"][2] if len(pe["directories"]) > 2 else (0, 0)
    if not rva:
        return []
    base = file_offset(pe, rva, "resource directory")

    def entries(offset, what):
        r = Reader(data, what, base + offset)
        _, _, _, _, named, numbered = r.take("<IIHHHH")
        result = []
        for _ in range(named + numbered):
            name, target = r.take("<II")
            if name & 0x80000000:
                s = Reader(data, what, base + (name & 0x7FFFFFFF))
                length = s.u16()
                name = s.take(f"<{2 * length}s").decode("utf-16-le", "replace")
            result.append((name, target))
        return result

    found = []
    for type_id, type_target in entries(0, "resource types"):
        if not type_target & 0x80000000:
            raise Malformed(f"resource type {type_id} is not a directory")
        for name, name_target in entries(type_target & 0x7FFFFFFF, f"resources of type {type_id}"):
            if not name_target & 0x80000000:
                raise Malformed(f"resource {type_id}/{name} is not a directory")
            for lang, data_entry in entries(name_target & 0x7FFFFFFF, f"resource {type_id}/{name}"):
                if data_entry & 0x80000000:
                    raise Malformed(f"resource {type_id}/{name}/{lang} nests too deep")
                r = Reader(data, "resource data entry", base + data_entry)
                data_rva, size, _, _ = r.take("<IIII")
                start = file_offset(pe, data_rva, f"resource {type_id}/{name}")
                if start + size > len(data):
                    raise Malformed(f"resource {type_id}/{name}: data runs past the file")
                found.append((type_id, name, lang, data_rva, data[start:start + size]))
    return found


def only_resource(found, type_id, name, language, what, failures):
    """The one resource of that type and name; it must be in language."""
    matches = [res for res in found if res[0] == type_id and res[1] == name]
    if not matches:
        failures.append(f"{what}: missing (resource type {type_id}, id {name})")
        return None
    langs = [res[2] for res in matches]
    if langs != [language]:
        failures.append(f"{what}: languages {', '.join(f'0x{x:X}' for x in langs)}, "
                        f"expected only 0x{language:X}")
        matches = [res for res in matches if res[2] == language]
        if not matches:
            return None
    if matches[0][3] % 4:
        failures.append(f"{what}: data at RVA 0x{matches[0][3]:X} is not DWORD aligned")
    return matches[0][4]


# ----------------------------------------------------------------- checks


def check_header(pe, failures):
    if pe["machine"] != 0x14C:
        failures.append(f"header: machine 0x{pe['machine']:X}, expected 0x14C (i386)")
    if pe["magic"] != 0x10B:
        failures.append(f"header: optional header magic 0x{pe['magic']:X}, expected 0x10B (PE32)")
        return False
    if pe["subsystem"] != 2:
        failures.append(f"header: subsystem {pe['subsystem']}, expected 2 (Windows GUI)")
    return True


def check_imports(data, pe, failures):
    names = imported_dlls(data, pe)
    if not names:
        failures.append("imports: no imported DLLs found")
    for name in names:
        if name.lower() not in SYSTEM_DLLS:
            failures.append(f"imports: {name} is not a system DLL "
                            f"(allowed: KERNEL32.dll, USER32.dll, msvcrt.dll)")
    return names


def check_dialog(found, failures):
    what = f"dialog {IDD_REPORT}"
    template = only_resource(found, RT_DIALOG, IDD_REPORT, LANG_JAPANESE, what, failures)
    if template is None:
        return
    r = Reader(template, what)
    fields = {}
    for key, _ in DIALOG:
        if key in ("dlgVer", "signature", "cDlgItems", "pointsize", "weight"):
            fields[key] = r.u16()
        elif key in ("helpID", "exStyle", "style"):
            fields[key] = r.u32()
        elif key in ("x", "y", "cx", "cy"):
            fields[key] = r.i16()
        elif key in ("italic", "charset"):
            fields[key] = r.take("<B")
        else:
            fields[key] = r.sz_or_ord()
        if key == "signature" and (fields["dlgVer"], fields["signature"]) != (1, 0xFFFF):
            failures.append(f"{what}: not an extended template (version "
                            f"{fields['dlgVer']}, signature 0x{fields['signature']:04X})")
            return
        if key == "style" and not fields["style"] & 0x40:
            failures.append(f"{what}: style 0x{fields['style']:08X} lacks DS_SETFONT")
            return
    for key, expected in DIALOG:
        if fields[key] != expected:
            failures.append(f"{what}: {key} is {show(fields[key])}, expected {show(expected)}")
    if fields["cDlgItems"] != len(ITEMS):
        return
    for number, item in enumerate(ITEMS, 1):
        r.what = f"{what} item {number}"
        r.align4(failures)
        got = {}
        got["helpID"], got["exStyle"], got["style"] = r.take("<III")
        got["x"], got["y"], got["cx"], got["cy"] = r.take("<hhhh")
        got["id"] = r.u32()
        got["windowClass"] = r.sz_or_ord()
        got["title"] = r.sz_or_ord()
        got["extraCount"] = r.u16()
        r.position += got["extraCount"]
        for key, expected in item:
            if got[key] != expected:
                failures.append(f"{r.what}: {key} is {show(got[key])}, expected {show(expected)}")
    rest = template[r.position:]
    if len(rest) >= 4 or rest.strip(b"\0"):
        failures.append(f"{what}: {len(rest)} unexplained bytes after the last item")


def check_icons(found, failures):
    what = f"icon group {IDI_APP}"
    group = only_resource(found, RT_GROUP_ICON, IDI_APP, LANG_JAPANESE, what, failures)
    if group is None:
        return 0
    r = Reader(group, what)
    reserved, kind, count = r.take("<HHH")
    if (reserved, kind) != (0, 1):
        failures.append(f"{what}: header {reserved}, {kind}, expected 0, 1 (icons)")
    if len(group) != 6 + 14 * count:
        failures.append(f"{what}: {len(group)} bytes for {count} entries, expected {6 + 14 * count}")
    entries = [r.take("<BBBBHHIH") for _ in range(count)]
    sizes = [e[0] or 256 for e in entries]
    if sizes != list(ICON_SIZES):
        failures.append(f"{what}: sizes {sizes}, expected {list(ICON_SIZES)}")
    image_bytes = 0
    for width, height, colours, reserved, planes, bits, length, icon_id in entries:
        size = width or 256
        entry = f"{what} entry {size}x{size}"
        if height != width or colours or reserved:
            failures.append(f"{entry}: height {height}, colours {colours}, reserved {reserved}, "
                            f"expected height {width}, 0, 0")
        if planes != 1 or bits != 32:
            failures.append(f"{entry}: {planes} planes, {bits} bpp, expected 1 plane, 32 bpp")
        image = only_resource(found, RT_ICON, icon_id, LANG_JAPANESE,
                              f"{entry} (icon {icon_id})", failures)
        if image is None:
            continue
        image_bytes += len(image)
        if len(image) != length:
            failures.append(f"{entry}: icon {icon_id} has {len(image)} bytes, group says {length}")
        if image.startswith(PNG_SIGNATURE):
            failures.append(f"{entry}: icon {icon_id} is stored as PNG, expected a bitmap")
            continue
        check_icon_bitmap(image, size, f"{entry} (icon {icon_id})", failures)
    return image_bytes


def check_icon_bitmap(image, size, what, failures):
    header = Reader(image, what)
    (header_size, width, height, planes, bits, compression) = header.take("<IiiHHI")
    got = (header_size, width, height, planes, bits, compression)
    expected = (40, size, 2 * size, 1, 32, 0)
    if got != expected:
        failures.append(f"{what}: BITMAPINFOHEADER size, width, height, planes, bpp, "
                        f"compression are {got}, expected {expected}")
        return
    pixels = size * size * 4
    mask = ((size + 31) // 32) * 4 * size
    if len(image) != 40 + pixels + mask:
        failures.append(f"{what}: {len(image)} bytes, expected {40 + pixels + mask} "
                        f"(header, 32-bit pixels, AND mask)")
        return
    alpha = set(image[40 + 3:40 + pixels:4])
    if not {0, 255} <= alpha:
        failures.append(f"{what}: alpha channel has no fully transparent and opaque pixels")


def check_manifest(found, failures):
    manifests = [res for res in found if res[0] == RT_MANIFEST]
    listed = ", ".join(f"id {res[1]} language 0x{res[2]:X}" for res in manifests)
    if len(manifests) != 1:
        failures.append(f"manifest: {len(manifests)} manifest resources ({listed}), expected one")
    manifest = only_resource(found, RT_MANIFEST, 1, LANG_ENGLISH_US, "manifest", failures)
    if manifest is None:
        return
    try:
        root = ElementTree.fromstring(manifest)
    except ElementTree.ParseError as error:
        failures.append(f"manifest: not well-formed XML: {error}")
        return
    if root.tag != f"{{{ASM_V1}}}assembly" or root.attrib != {"manifestVersion": "1.0"}:
        failures.append(f"manifest: root is {root.tag} {root.attrib}, "
                        f"expected assembly manifestVersion=\"1.0\" in {ASM_V1}")
    extra = [e.tag for e in root.iter() if (e.text or "").strip() or (e.tail or "").strip()]
    if extra:
        failures.append(f"manifest: text content in {extra}")
    element = root
    namespace = None
    for name in ("trustInfo", "security", "requestedPrivileges", "requestedExecutionLevel"):
        children = list(element)
        tags = [c.tag for c in children]
        if len(children) != 1:
            failures.append(f"manifest: {element.tag} holds {tags}, expected only {name}")
            return
        child = children[0]
        if namespace is None:
            namespace = child.tag.partition("}")[0].lstrip("{")
            if namespace not in TRUST_NAMESPACES:
                failures.append(f"manifest: trustInfo in namespace {namespace}")
        if child.tag != f"{{{namespace}}}{name}":
            failures.append(f"manifest: {element.tag} holds {child.tag}, expected {name}")
            return
        if name != "requestedExecutionLevel" and child.attrib:
            failures.append(f"manifest: {name} has attributes {child.attrib}")
        element = child
    if list(element):
        failures.append(f"manifest: requestedExecutionLevel has children {[c.tag for c in element]}")
    expected = {"level": "asInvoker", "uiAccess": "false"}
    if element.attrib != expected:
        failures.append(f"manifest: requestedExecutionLevel attributes {element.attrib}, "
                        f"expected {expected}")


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    path = argv[1]
    with open(path, "rb") as f:
        data = f.read()
    failures = []
    found = []
    pe = {}
    try:
        pe = parse_pe(data)
        if check_header(pe, failures):
            names = check_imports(data, pe, failures)
            print(f"imports: {', '.join(names)}")
            found = resources(data, pe)
    except Malformed as error:
        failures.append(f"malformed file: {error}")
    icon_bytes = 0
    if found:
        for type_id, name, lang, _, blob in found:
            print(f"resource: type {type_id}, id {name}, language 0x{lang:X}, {len(blob)} bytes")
        for check in (check_dialog, check_manifest):
            try:
                check(found, failures)
            except Malformed as error:
                failures.append(f"malformed resource: {error}")
        try:
            icon_bytes = check_icons(found, failures)
        except Malformed as error:
            failures.append(f"malformed resource: {error}")
        stray = sorted({(t, n, l) for t, n, l, _, _ in found
                        if t != RT_MANIFEST and l != LANG_JAPANESE}, key=str)
        for type_id, name, lang in stray:
            failures.append(f"resource type {type_id} id {name}: language 0x{lang:X}, "
                            f"expected Japanese 0x{LANG_JAPANESE:X}")
    elif not failures:
        failures.append("resources: the file has no resource directory")

    rsrc = sum(s["raw_size"] for s in pe.get("sections", []) if s["name"] == ".rsrc")
    print(f"size: {len(data)} bytes = {rsrc} in .rsrc (icon images {icon_bytes}) "
          f"+ {len(data) - rsrc} rest")
    for failure in failures:
        print(f"FAIL: {failure}")
    if failures:
        print(f"{path}: {len(failures)} check(s) failed")
        return 1
    print(f"{path}: header, imports, dialog {IDD_REPORT}, icon group {IDI_APP} "
          f"and manifest as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
