#!/usr/bin/env python3
"""Reads the built quillmere.exe back and checks what the compilers put in it.

The file header (32-bit GUI program), the imports (the program's import
rule in scripts/pe_image.py: KERNEL32 and USER32 only, no C runtime), and
the three resources the window relies on: dialog 101 word by word, and icon
group 102 and the application manifest byte for byte against
resources/quillmere.ico and resources/quillmere.manifest. Prints every
failed check and exits with 1; prints the size of the file, split into
resources and the rest, either way.

Usage: check_resources.py quillmere.exe
"""

import os
import struct
import sys
import xml.etree.ElementTree as ElementTree

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import pe_image  # noqa: E402  (found through the line above)
from pe_image import Malformed, RT_DIALOG, RT_GROUP_ICON, RT_ICON, RT_MANIFEST  # noqa: E402

ICON_FILE = os.path.join(ROOT, "resources", "quillmere.ico")
MANIFEST_FILE = os.path.join(ROOT, "resources", "quillmere.manifest")

LANG_JAPANESE = 0x411
LANG_ENGLISH_US = 0x409

IDD_REPORT = 101
IDI_APP = 102
ICON_SIZES = (256, 48, 32, 16)
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

ASM_V1 = "urn:schemas-microsoft-com:asm.v1"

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


def first_difference(got, expected):
    """Where two byte strings first differ, for a failure message."""
    at = next((i for i, (a, b) in enumerate(zip(got, expected)) if a != b),
              min(len(got), len(expected)))
    return f"{len(got)} bytes against {len(expected)}, first difference at byte {at}"


def only_resource(found, type_id, name, language, what, failures):
    """The one resource of that type and name; it must be in language."""
    matches = [res for res in found if res.type == type_id and res.name == name]
    if not matches:
        failures.append(f"{what}: missing (resource type {type_id}, id {name})")
        return None
    langs = [res.language for res in matches]
    if langs != [language]:
        failures.append(f"{what}: languages {', '.join(f'0x{x:X}' for x in langs)}, "
                        f"expected only 0x{language:X}")
        matches = [res for res in matches if res.language == language]
        if not matches:
            return None
    if matches[0].rva % 4:
        failures.append(f"{what}: data at RVA 0x{matches[0].rva:X} is not DWORD aligned")
    return matches[0].data


# ----------------------------------------------------------------- checks


def check_header(pe, failures):
    if pe["machine"] != 0x14C:
        failures.append(f"header: machine 0x{pe['machine']:X}, expected 0x14C (i386)")
    if pe["subsystem"] != 2:
        failures.append(f"header: subsystem {pe['subsystem']}, expected 2 (Windows GUI)")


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


def icon_file_images(ico, failures):
    """The .ico file's directory entries (without their file offsets) and
    images, checked to be the 32-bit bitmaps every icon reader accepts."""
    r = Reader(ico, ICON_FILE)
    reserved, kind, count = r.take("<HHH")
    if (reserved, kind) != (0, 1):
        failures.append(f"{ICON_FILE}: header {reserved}, {kind}, expected 0, 1 (icons)")
    images = []
    for _ in range(count):
        entry = r.take("<12s")
        (length,) = struct.unpack_from("<I", entry, 8)
        offset = r.u32()
        image = Reader(ico, ICON_FILE, offset).take(f"<{length}s")
        size = entry[0] or 256
        if image.startswith(PNG_SIGNATURE):
            failures.append(f"{ICON_FILE}: the {size}-pixel image is PNG, expected a bitmap")
        else:
            check_icon_bitmap(image, size, f"{ICON_FILE}: the {size}-pixel image", failures)
        images.append((size, entry, image))
    sizes = [size for size, _, _ in images]
    if sizes != list(ICON_SIZES):
        failures.append(f"{ICON_FILE}: sizes {sizes}, expected {list(ICON_SIZES)}")
    return images


def check_icons(found, failures):
    """Icon group 102 is the .ico file's directory with resource ids in
    place of file offsets, and each id holds that image's bytes."""
    what = f"icon group {IDI_APP}"
    with open(ICON_FILE, "rb") as f:
        images = icon_file_images(f.read(), failures)
    group = only_resource(found, RT_GROUP_ICON, IDI_APP, LANG_JAPANESE, what, failures)
    if group is None:
        return 0
    r = Reader(group, what)
    header = r.take("<HHH")
    if header != (0, 1, len(images)):
        failures.append(f"{what}: header {header}, expected (0, 1, {len(images)}) "
                        f"as in {ICON_FILE}")
        return 0
    if len(group) != 6 + 14 * len(images):
        failures.append(f"{what}: {len(group)} bytes, expected {6 + 14 * len(images)}")
    image_bytes = 0
    for size, file_entry, file_image in images:
        entry, icon_id = r.take("<12sH")
        what_entry = f"{what} entry {size}x{size} (icon {icon_id})"
        if entry != file_entry:
            failures.append(f"{what_entry}: directory entry {entry.hex()}, "
                            f"expected {file_entry.hex()} as in {ICON_FILE}")
        image = only_resource(found, RT_ICON, icon_id, LANG_JAPANESE, what_entry, failures)
        if image is None:
            continue
        image_bytes += len(image)
        if image != file_image:
            failures.append(f"{what_entry}: differs from the {size}-pixel image of "
                            f"{ICON_FILE}: {first_difference(image, file_image)}")
    icons = {res.name for res in found if res.type == RT_ICON}
    if len(icons) != len(images):
        failures.append(f"icons: {len(icons)} icon images in the file, expected {len(images)}")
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
    """The only manifest is id 1 in US English, the bytes of the manifest
    file, and that file is well-formed and asks for no elevation."""
    manifests = [res for res in found if res.type == RT_MANIFEST]
    listed = ", ".join(f"id {res.name} language 0x{res.language:X}" for res in manifests)
    if len(manifests) != 1:
        failures.append(f"manifest: {len(manifests)} manifest resources ({listed}), expected one")
    manifest = only_resource(found, RT_MANIFEST, 1, LANG_ENGLISH_US, "manifest", failures)
    with open(MANIFEST_FILE, "rb") as f:
        expected = f.read()
    if manifest is not None and manifest != expected:
        failures.append(f"manifest: differs from {MANIFEST_FILE}: "
                        f"{first_difference(manifest, expected)}")
    # Windows refuses to start a program whose manifest does not parse.
    try:
        root = ElementTree.fromstring(expected)
    except ElementTree.ParseError as error:
        failures.append(f"manifest: {MANIFEST_FILE} is not well-formed XML: {error}")
        return
    if root.tag != f"{{{ASM_V1}}}assembly":
        failures.append(f"manifest: root element {root.tag}, expected {{{ASM_V1}}}assembly")
    levels = [e.attrib for e in root.iter() if e.tag.endswith("}requestedExecutionLevel")]
    if levels != [{"level": "asInvoker", "uiAccess": "false"}]:
        failures.append(f"manifest: requested execution levels {levels}, "
                        f"expected one asInvoker without uiAccess")


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    path = argv[1]
    with open(path, "rb") as f:
        data = f.read()
    failures = []
    found = []
    try:
        check_header(pe_image.headers(data), failures)
        dlls = pe_image.imports(data)
        failures.extend(pe_image.program_import_failures(dlls))
        print(f"imports: {', '.join(dll.dll for dll in dlls)}")
        found = pe_image.resources(data)
    except Malformed as error:
        failures.append(f"malformed file: {error}")
    icon_bytes = 0
    if found:
        for res in found:
            print(f"resource: type {res.type}, id {res.name}, language 0x{res.language:X}, "
                  f"{len(res.data)} bytes")
        for check in (check_dialog, check_manifest):
            try:
                check(found, failures)
            except Malformed as error:
                failures.append(f"malformed resource: {error}")
        try:
            icon_bytes = check_icons(found, failures)
        except Malformed as error:
            failures.append(f"malformed icon: {error}")
        stray = sorted({(res.type, res.name, res.language) for res in found
                        if res.type != RT_MANIFEST and res.language != LANG_JAPANESE}, key=str)
        for type_id, name, lang in stray:
            failures.append(f"resource type {type_id} id {name}: language 0x{lang:X}, "
                            f"expected Japanese 0x{LANG_JAPANESE:X}")
    elif not failures:
        failures.append("resources: the file has no resource directory")

    try:
        rest = pe_image.size_without_resources(data)
        print(f"size: {len(data)} bytes = {len(data) - rest} in .rsrc "
              f"(icon images {icon_bytes}) + {rest} rest")
    except Malformed:
        pass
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
