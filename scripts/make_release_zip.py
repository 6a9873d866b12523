#!/usr/bin/env python3
"""Writes a zip that is the same bytes whenever it is made from the same files.

The entries go in the order given, each under its file's own name, with the
given date (the commit's), the same attributes and the same compression,
whatever the clock, the file system's dates and permissions or the order of a
directory listing say.

Usage: make_release_zip.py ZIP EPOCH_SECONDS FILE...
"""

import sys
import time
import zipfile
from pathlib import Path


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    target, epoch, files = Path(argv[1]), int(argv[2]), [Path(name) for name in argv[3:]]
    date = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(target, "w") as archive:
        for path in files:
            entry = zipfile.ZipInfo(path.name, date_time=date)
            entry.create_system = 3  # a plain file, readable by all
            entry.external_attr = 0o100644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(entry, path.read_bytes(), compresslevel=9)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
