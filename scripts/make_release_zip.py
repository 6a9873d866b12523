#!/usr/bin/env python3
"""Writes the release zip, the same bytes whenever it is made from the same
files, and each of its files unpacked beside it.

Each entry is a name in the zip, the file it comes from, and how it is
stored: "copy" as it is, "text" for Windows (UTF-8 with a byte-order mark
and CR LF line ends, as Notepad on XP reads it; the source is UTF-8 with LF
line ends), or "batch" for the command prompt (ASCII with CR LF line ends
and no byte-order mark, which cmd would read as a command; the source is
ASCII with LF line ends). The entries go in the order given, with the given date (the
commit's), the same attributes and the same compression, whatever the
clock, the file system's dates and permissions or a directory listing say.

Usage: make_release_zip.py ZIP EPOCH_SECONDS [NAME SOURCE copy|text|batch]...
"""

import sys
import time
import zipfile
from pathlib import Path

BOM = b"\xef\xbb\xbf"


def as_windows_text(data, source):
    """UTF-8 with LF line ends as UTF-8 with a byte-order mark and CR LF."""
    text = data.decode("utf-8")  # refuses anything that is not UTF-8
    if text.startswith("\ufeff") or "\r" in text:
        raise ValueError(f"{source}: expected UTF-8 with LF line ends, without a byte-order mark")
    return BOM + text.replace("\n", "\r\n").encode("utf-8")


def as_batch_file(data, source):
    """ASCII with LF line ends as ASCII with CR LF, without a byte-order mark."""
    if not data.isascii() or b"\r" in data:
        raise ValueError(f"{source}: expected ASCII with LF line ends")
    return data.replace(b"\n", b"\r\n")


STORED_AS = {"copy": lambda data, source: data, "text": as_windows_text, "batch": as_batch_file}


def main(argv):
    if len(argv) < 6 or (len(argv) - 3) % 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    target, epoch = Path(argv[1]), int(argv[2])
    entries = [argv[i:i + 3] for i in range(3, len(argv), 3)]
    date = time.gmtime(epoch)[:6]
    try:
        with zipfile.ZipFile(target, "w") as archive:
            for name, source, kind in entries:
                if kind not in STORED_AS:
                    raise ValueError(f"{name}: unknown kind {kind!r}, expected copy, text or batch")
                data = STORED_AS[kind](Path(source).read_bytes(), source)
                (target.parent / name).write_bytes(data)
                entry = zipfile.ZipInfo(name, date_time=date)
                entry.create_system = 3  # a plain file, readable by all
                entry.external_attr = 0o100644 << 16
                entry.compress_type = zipfile.ZIP_DEFLATED
                archive.writestr(entry, data, compresslevel=9)
    except (OSError, ValueError) as error:
        target.unlink(missing_ok=True)
        print(f"make_release_zip.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
