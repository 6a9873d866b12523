#!/usr/bin/env python3
"""The Windows report tool writing to a console: run under Wine on a
pseudo-terminal (through script(1)), so its standard streams are a console,
the report and an error line must read as the same characters as when
redirected to a file. A console takes UTF-16; UTF-8 bytes written to it as
they are would show as other characters under code page 932.

    report_tool_console.py RUN TOOL WRITER

RUN starts a Windows program (scripts/wine-run), TOOL is quillmere-report.exe,
WRITER the cross-built write_sample_rating.exe."""
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

# Terminal control the console host adds around the text: CSI and OSC sequences.
CONTROL = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07")


def on_console(command, folder):
    line = " ".join(shlex.quote(word) for word in command)
    shown = subprocess.run(["script", "-qec", line, "/dev/null"], cwd=folder,
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=120).stdout
    return CONTROL.sub(b"", shown).replace(b"\r", b"")


def main():
    run, tool, writer = sys.argv[1:4]
    if shutil.which("script") is None:
        print("script(1) is missing (Debian's bsdutils)")
        return 1
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([run, writer, "Rating.sav"], cwd=folder, check=True, timeout=120)
        for arguments in (["Rating.sav"], ["missing.sav"]):
            redirected = subprocess.run([run, tool] + arguments, cwd=folder,
                                        capture_output=True, timeout=120)
            expected = (redirected.stdout + redirected.stderr).replace(b"\r", b"")
            shown = on_console([run, tool] + arguments, folder)
            if not expected.strip() or shown != expected:
                failures += 1
                print("%s:\n console:    %r\n redirected: %r" % (arguments, shown, expected))
    print("console output %s" % ("differs" if failures else "matches"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
