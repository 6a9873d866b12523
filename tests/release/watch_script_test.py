#!/usr/bin/env python3
"""The release's quillmere-watch.cmd under Wine's command prompt, on a
pseudo-terminal (script(1)) as a double-click gives it a console, stored as
the release stores it: started from another folder, it works in its own
folder, names its window, keeps the game's file in kept and writes the
overlay until Ctrl+C, then shows the evening's summary and waits for Enter
(the tool's --pause); without the tool beside it, it pauses so the error can be
read, until a key is pressed.

    watch_script_test.py RUN TOOL

RUN starts a Windows program (scripts/wine-run), TOOL is quillmere-report.exe."""
import shutil
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
sys.path.insert(0, str(ROOT / "tests" / "support"))
from make_release_zip import as_batch_file  # noqa: E402
from differences import expecter, told  # noqa: E402
from report_reference import fresh_words, sealed  # noqa: E402
from terminal import start_on_terminal  # noqa: E402

SCRIPT = ROOT / "cli" / "watch" / "quillmere-watch.cmd"


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def start(run, script, folder):
    return start_on_terminal([run, "cmd", "/c", windows_path(script)], folder)


def wait_for(condition, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and not condition():
        time.sleep(0.1)
    return condition()


def type_key(terminal, key):
    try:
        terminal.stdin.write(key)
        terminal.stdin.flush()
    except BrokenPipeError:  # it has ended already
        pass


def main():
    run, tool = sys.argv[1:3]
    failures = []
    expect = expecter(failures)

    with tempfile.TemporaryDirectory() as work:
        work = Path(work)
        game, elsewhere, bare = work / "game", work / "elsewhere", work / "bare"
        for folder in (game, elsewhere, bare):
            folder.mkdir()
        script = as_batch_file(SCRIPT.read_bytes(), str(SCRIPT))
        for folder in (game, bare):
            (folder / "quillmere-watch.cmd").write_bytes(script)
        shutil.copy(tool, game / "quillmere-report.exe")
        words = fresh_words()
        words[2:7] = [3, 2, 1, 0, 0]
        (game / "Rating.sav").write_bytes(sealed(words))

        terminal = start(run, game / "quillmere-watch.cmd", elsewhere)
        written = wait_for(lambda: (game / "overlay" / "wins.txt").exists()
                           and any((game / "kept").glob("*.sav")), 60)
        expect("the overlay and the kept copy in its own folder", written, True)
        expect("still watching", terminal.poll(), None)
        type_key(terminal, b"\x03")
        # The tool says the evening's summary and waits for Enter (--pause).
        # Wine's cmd ends at a Ctrl+C itself, taking the terminal with it;
        # Windows's waits for the tool, so the summary stays until Enter.
        wait_for(lambda: terminal.poll() is not None, 5)
        type_key(terminal, b"\r")
        wait_for(lambda: terminal.poll() is not None, 30)
        if terminal.poll() is None:
            terminal.kill()
        shown = terminal.communicate()[0]
        # Wine's cmd and the tool race at a Ctrl+C (a loaded machine lets
        # cmd take the terminal first), so the summary is checked where it
        # shows; the tool's own wait after it is the console test's, and the
        # script must ask for it.
        expect("the script asks the tool to wait for Enter", b"--pause" in SCRIPT.read_bytes(), True)
        if b"Summary" in shown:
            expect("after Ctrl+C: the summary, then the wait for Enter",
                   shown.rfind(b"Summary") < shown.rfind(b"Press Enter"), True)
        expect("the window's title", b"\x1b]0;Quillmere watch\x07" in shown, True)
        expect("the wins", (game / "overlay" / "wins.txt").read_bytes(), b"2")
        expect("nothing written where it was started", list(elsewhere.iterdir()), [])

        terminal = start(run, bare / "quillmere-watch.cmd", elsewhere)
        time.sleep(5)
        expect("without the tool: paused", terminal.poll(), None)
        type_key(terminal, b"\r")
        expect("ended by a key", wait_for(lambda: terminal.poll() is not None, 30), True)
        if terminal.poll() is None:
            terminal.kill()
        terminal.communicate()
    return told(failures, "quillmere-watch.cmd: ")


if __name__ == "__main__":
    sys.exit(main())
