#!/usr/bin/env python3
"""Runs resources/make_icon.py into a temporary file and compares it with
the committed resources/quillmere.ico, so that the drawing and the icon the
program carries cannot drift apart. Exits with 1 and names the first
differing byte when they do.

Usage: check_icon_generator.py
"""

import os
import subprocess
import sys
import tempfile

RESOURCES = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                          "..", "..", "resources"))


def main():
    with open(os.path.join(RESOURCES, "quillmere.ico"), "rb") as f:
        committed = f.read()
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, "drawn.ico")
        subprocess.run([sys.executable, os.path.join(RESOURCES, "make_icon.py"), target],
                       check=True, stdout=subprocess.DEVNULL)
        with open(target, "rb") as f:
            drawn = f.read()
    if drawn == committed:
        print(f"make_icon.py draws resources/quillmere.ico exactly ({len(drawn)} bytes)")
        return 0
    at = next((i for i, (a, b) in enumerate(zip(drawn, committed)) if a != b),
              min(len(drawn), len(committed)))
    print(f"FAIL: make_icon.py draws {len(drawn)} bytes, resources/quillmere.ico has "
          f"{len(committed)}; first difference at byte {at}. Rerun resources/make_icon.py "
          f"and commit the icon, or undo the drawing change.")
    return 1


if __name__ == "__main__":
    sys.exit(main())
