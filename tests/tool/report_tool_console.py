#!/usr/bin/env python3
"""The Windows report tool writing to a console: run under Wine on a
pseudo-terminal (through script(1)), so its standard streams are a console,
the report and an error line must read as the same characters as when
redirected to a file. A console takes UTF-16; UTF-8 bytes written to it as
they are would show as other characters under code page 932.

Started from a command prompt (cmd /c) nothing else is shown. Alone on its
console, as Explorer starts it (under Wine a program started on a terminal
is alone too), it waits for Enter after any run but --watch, and with
--pause after a watch's summary too; with no arguments it first shows the
commands a player wants in few enough lines that the report's first line
stays on a console of 25 rows, and says where it looked for Rating.sav when
it is missing.

    report_tool_console.py RUN TOOL WRITER

RUN starts a Windows program (scripts/wine-run), TOOL is quillmere-report.exe,
WRITER the cross-built write_sample_rating.exe."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from terminal import start_on_terminal  # noqa: E402

# Terminal control the console host adds around the text: CSI and OSC sequences.
CONTROL = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07")


WAIT = b"Press Enter to close this window.\n"
COMMANDS = [b"  quillmere-report --history kept ", b"  quillmere-report --watch Rating.sav --keep kept ",
            b"  quillmere-watch.cmd "]
# A console's rows and columns as Explorer opens one.
ROWS, COLUMNS = 25, 80


def on_console(command, folder, keys=(), timeout=120):
    """What the terminal shows and the exit status, with each of `keys`
    typed two seconds after the one before; None when it has not ended
    after `timeout` seconds."""
    terminal = start_on_terminal(command, folder)
    for key in keys:
        time.sleep(2)
        try:
            terminal.stdin.write(key)
            terminal.stdin.flush()
        except BrokenPipeError:  # ended before it was typed
            break
    try:
        shown = terminal.communicate(timeout=timeout)[0]
    except subprocess.TimeoutExpired:
        terminal.kill()
        shown, code = terminal.communicate()[0], None
    else:
        code = terminal.returncode
    return CONTROL.sub(b"", shown).replace(b"\r", b""), code


def main():
    run, tool, writer = sys.argv[1:4]
    if shutil.which("script") is None:
        print("script(1) is missing (Debian's bsdutils)")
        return 1
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([run, writer, "Rating.sav"], cwd=folder, check=True, timeout=120)
        redirected = {}
        for arguments in (["Rating.sav"], ["missing.sav"]):
            run_redirected = subprocess.run([run, tool] + arguments, cwd=folder,
                                            capture_output=True, timeout=120)
            expected = (run_redirected.stdout + run_redirected.stderr).replace(b"\r", b"")
            redirected[arguments[0]] = expected
            # In a command prompt: only what the run prints.
            shown, code = on_console([run, "cmd", "/c", tool] + arguments, folder, timeout=60)
            if not expected.strip() or shown != expected:
                failures += 1
                print("%s:\n console:    %r\n redirected: %r" % (arguments, shown, expected))
        # Alone on the terminal: (arguments, working folder, keys typed, what
        # is shown first, whether the guide follows, the exit status).
        empty = os.path.join(folder, "empty")
        os.mkdir(empty)
        where = ("Looked for Rating.sav in Z:%s\n" % empty.replace("/", "\\")).encode()
        # Double-clicked, the commands come first, then the report, whose
        # first line stays on the console.
        for arguments, where_run, keys, first, guide, status, waits in [
                (["Rating.sav"], folder, [b"\r"], redirected["Rating.sav"], False, 0, True),
                (["missing.sav"], folder, [b"\r"], redirected["missing.sav"], False, 2, True),
                ([], folder, [b"\r"], redirected["Rating.sav"], True, 0, True),
                ([], empty, [b"\r"], b"quillmere-report: Rating.sav: File not found\n" + where,
                 True, 2, True),
                (["Rating.sav"], folder, [], redirected["Rating.sav"], False, None, True),
                (["--watch", "Rating.sav"], folder, [b"\x03"], None, False, 0, False),
                # As quillmere-watch.cmd asks: the summary stays until Enter.
                (["--watch", "Rating.sav", "--pause"], folder, [b"\x03", b"\r"], None, False, 0,
                 True)]:
            what = "alone, %s in %s" % (arguments, os.path.basename(where_run))
            shown, code = on_console([run, tool] + arguments, where_run, keys,
                                     timeout=120 if keys else 8)
            problems = []
            if code != status:
                problems.append("exit status %r, not %r" % (code, status))
            lines = shown.split(b"\n")
            after_guide = b"\n".join(lines[len(COMMANDS) + 2:]) if guide else shown
            if first is not None and not after_guide.startswith(first):
                problems.append("does not start with what the run prints")
            if guide != all(any(line.startswith(c) for line in lines) for c in COMMANDS):
                problems.append("the commands shown: %r" % (not guide))
            if guide and not (lines[0].startswith(b"quillmere-report shows") and
                              len(lines) <= ROWS and
                              max(len(line.decode(errors="replace")) for line in lines) < COLUMNS):
                problems.append("more than a console's %d rows of %d columns" % (ROWS, COLUMNS))
            if arguments[:1] == ["--watch"] and b"Summary" not in shown:
                problems.append("no summary")
            # (The Enter typed is echoed: one more line end.)
            if shown.rstrip(b"\n").endswith(WAIT.rstrip()) != waits:
                problems.append("the wait for Enter")
            # Still reading after the Ctrl+C: the Enter typed later is echoed.
            if "--pause" in arguments and not shown.endswith(WAIT + b"\n"):
                problems.append("no wait for Enter after the summary")
            if problems:
                failures += 1
                print("%s: %s:\n%s" % (what, "; ".join(problems),
                                       shown.decode(errors="replace")))
    print("console output %s" % ("differs" if failures else "matches"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
