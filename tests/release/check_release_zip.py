#!/usr/bin/env python3
"""Checks scripts/make_release_zip.py on small files: the zip is the same
bytes from another folder with other file dates and permissions; entries
keep the given order, names and date; "copy" keeps the bytes (CR LF and all),
"text" gives UTF-8 with a byte-order mark and CR LF and "batch" ASCII with CR
LF and no byte-order mark; a text source that is not UTF-8 with LF line ends,
or a batch source that is not ASCII with LF line ends, is refused and leaves
no zip.

Usage: check_release_zip.py
"""

import os
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
TOOL = ROOT / "scripts" / "make_release_zip.py"
EPOCH = 1766400000  # 2025-12-22 10:40:00 UTC
DATE = (2025, 12, 22, 10, 40, 0)

PROGRAM = b"MZ\x90\x00\r\n\x1a\n\x00\xff"  # line-end bytes that must stay as they are
TEXT = "Quillmere 1.10\n\n表示する内容\nWhat it shows\n".encode("utf-8")
TEXT_FOR_WINDOWS = b"\xef\xbb\xbf" + TEXT.replace(b"\n", b"\r\n")
BATCH = b'@echo off\ncd /d "%~dp0"\nif errorlevel 1 pause\n'
BATCH_FOR_WINDOWS = BATCH.replace(b"\n", b"\r\n")

# Sources the tool must refuse: why -> (bytes, kind).
REFUSED = {
    "CR LF already": (b"one\r\ntwo\r\n", "text"),
    "a byte-order mark already": (b"\xef\xbb\xbfone\n", "text"),
    "not UTF-8": ("表\n".encode("cp932"), "text"),
    "a batch file with CR LF already": (b"pause\r\n", "batch"),
    "a batch file with a byte-order mark": (b"\xef\xbb\xbfpause\n", "batch"),
    "a batch file beyond ASCII": ("rem 表\n".encode("utf-8"), "batch"),
}


def make(folder, entries, mtime, mode):
    """Writes the sources into folder with the given date and permissions and
    runs the tool; returns (exit code, zip path)."""
    folder.mkdir(parents=True)
    arguments = []
    for name, data, kind in entries:
        source = folder / f"source-{name}"
        source.write_bytes(data)
        os.utime(source, (mtime, mtime))
        source.chmod(mode)
        arguments += [name, str(source), kind]
    target = folder / "out" / "release.zip"
    target.parent.mkdir()
    result = subprocess.run([sys.executable, str(TOOL), str(target), str(EPOCH), *arguments],
                            capture_output=True, text=True)
    return result.returncode, target


def main():
    failures = []
    entries = [("quillmere.exe", PROGRAM, "copy"), ("README.txt", TEXT, "text"),
               ("quillmere-watch.cmd", BATCH, "batch")]
    with tempfile.TemporaryDirectory() as work:
        work = Path(work)
        first_code, first = make(work / "a", entries, 1_000_000_000, 0o600)
        second_code, second = make(work / "b" / "elsewhere", entries, 1_700_000_000, 0o755)
        if first_code or second_code:
            failures.append(f"the tool failed: exit codes {first_code}, {second_code}")
        elif first.read_bytes() != second.read_bytes():
            failures.append("two zips of the same files differ")
        else:
            with zipfile.ZipFile(first) as archive:
                infos = archive.infolist()
                names = [info.filename for info in infos]
                if names != ["quillmere.exe", "README.txt", "quillmere-watch.cmd"]:
                    failures.append(f"entries {names}, expected quillmere.exe, README.txt, "
                                    "quillmere-watch.cmd")
                for info in infos:
                    if info.date_time != DATE:
                        failures.append(f"{info.filename}: dated {info.date_time}, "
                                        f"expected {DATE}")
                expected = {"quillmere.exe": PROGRAM, "README.txt": TEXT_FOR_WINDOWS,
                            "quillmere-watch.cmd": BATCH_FOR_WINDOWS}
                for name, data in expected.items():
                    if name in names and archive.read(name) != data:
                        failures.append(f"{name}: zipped as {archive.read(name)!r}, "
                                        f"expected {data!r}")
                    beside = first.parent / name
                    if not beside.exists() or beside.read_bytes() != data:
                        failures.append(f"{name}: not written beside the zip as zipped")

        for why, (data, kind) in REFUSED.items():
            code, target = make(work / why.replace(" ", "_"), [("README.txt", data, kind)],
                                1_000_000_000, 0o644)
            if code != 1 or target.exists():
                failures.append(f"text with {why}: exit code {code}, zip left: {target.exists()}")

    for failure in failures:
        print(f"FAIL: {failure}")
    if failures:
        return 1
    print("release zip: the same bytes from other folders, dates and permissions; "
          f"order, date, copy, text and batch as expected; {len(REFUSED)} bad texts refused")
    return 0


if __name__ == "__main__":
    sys.exit(main())
