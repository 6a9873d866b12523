#!/usr/bin/env python3
"""The report tool's --watch beside a writer that saves the file as a game
does: in place (open, write, close), once by a new file renamed over the old
and once in two halves with a pause of several intervals between them, each
save at least ten intervals after the one before, among them a restart
(fewer battles). Checks that every save is reported and kept exactly once,
each kept file byte for byte a save, the half-written state never reported
or kept, the changes, restarts and session against an independent reading,
the summary after an interruption and exit status 0; then a second watch of
the same file into the same folder keeps nothing again and clears a
temporary file a killed watch left.

    watch_test.py WRITER COMMAND...

COMMAND runs the tool (under an emulator where needed: the writer then runs
under it too; the Windows writer opens the file unshared and tries a
refused open again)."""
import calendar
import json
import os
import queue
import random
import signal
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from history_tool_reference import kept, played_image  # noqa: E402
from report_tool_reference import expected_changes, expected_figures  # noqa: E402

INTERVAL = 0.05
GAP_MS = 700        # fourteen intervals between saves
HALF_PAUSE_MS = 400  # eight intervals with half the file written
SAVES = 13


def battles_of(data):
    return int.from_bytes(data[8:12], "little", signed=True)


def session_after(images):
    """The session's changes over the reported images: the sum of each
    stretch between restarts."""
    total = None
    stretch_start = images[0]
    previous = images[0]

    def add(a, b):
        if a is None:
            return b
        out = {key: a[key] + b[key] for key in ("total_battles", "total_wins", "total_losses",
                                                  "total_draws", "total_disconnects",
                                                  "average_rating")}
        slots = {s["slot"]: dict(s) for s in a["slots"]}
        for s in b["slots"]:
            if s["slot"] in slots:
                for key in ("battles", "wins", "losses", "draws", "rating"):
                    slots[s["slot"]][key] += s[key]
            else:
                slots[s["slot"]] = dict(s)
        out["slots"] = [slots[k] for k in sorted(slots)
                        if any(slots[k][f] for f in ("battles", "wins", "losses", "draws",
                                                     "rating"))]
        return out

    for image in images[1:]:
        if battles_of(image) < battles_of(previous):
            total = add(total, expected_changes(stretch_start, previous))
            stretch_start = image
        previous = image
    total = add(total, expected_changes(stretch_start, previous))
    total["average_rating_text"] = str(total["average_rating"])
    total["changed"] = any(total[k] for k in ("total_battles", "total_wins", "total_losses",
                                              "total_draws", "total_disconnects",
                                              "average_rating")) or bool(total["slots"])
    return total


def reader(stream, lines):
    for line in stream:
        lines.put(line)
    lines.put(None)


def next_line(lines, timeout):
    try:
        return lines.get(timeout=timeout)
    except queue.Empty:
        return None


def parse(line):
    return json.loads(line, parse_float=str)


def watch(command, folder, lines_wanted, writer=None, timeout=120, keep="kept",
          stop=signal.SIGINT, before_start=None):
    """Runs a watch until it has printed `lines_wanted` lines after the
    start (with the writer run once the start line came), then stops it with
    `stop`. `before_start`, when given, runs once the watch has had time to
    look at the file and before its start line is awaited. Returns (exit
    status, lines, errors, writer's output)."""
    tool = subprocess.Popen(command + ["--watch", "Rating.sav", "--keep", keep, "--interval",
                                       str(INTERVAL), "--json"],
                            cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            stdin=subprocess.DEVNULL)
    lines = queue.Queue()
    threading.Thread(target=reader, args=(tool.stdout, lines), daemon=True).start()
    shown = []
    writer_output = b""
    if before_start is not None:
        time.sleep(5 if command[:-1] else 1)  # Wine takes longer to start
        before_start()
    first = next_line(lines, timeout)
    if first is not None:
        shown.append(first)
        if writer is not None:
            writer_output = subprocess.run(writer, cwd=folder, capture_output=True,
                                           timeout=600).stdout
        deadline = time.monotonic() + timeout
        while len(shown) < 1 + lines_wanted and time.monotonic() < deadline:
            line = next_line(lines, 1)
            if line is not None:
                shown.append(line)
        # Time for a line too many to show itself.
        time.sleep(20 * INTERVAL)
    tool.send_signal(stop)
    try:
        tool.wait(timeout=60)
    except subprocess.TimeoutExpired:
        tool.kill()
        tool.wait()
    while True:
        line = next_line(lines, 5)
        if line is None:
            break
        shown.append(line)
    return tool.returncode, shown, tool.stderr.read().decode(errors="replace"), writer_output


def main():
    writer_program, command = sys.argv[1], sys.argv[2:]
    emulator = command[:-1]
    rng = random.Random(16)
    failures = []

    def expect(what, shown, wanted):
        if shown != wanted:
            failures.append("%s:\n shown:    %r\n expected: %r" % (what, shown, wanted))

    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        start = played_image(rng, 30)
        saves, battles = [], 30
        for i in range(SAVES):
            battles = 3 if i == 7 else battles + (1 if i % 3 else 2)  # save 7: a restart
            saves.append(played_image(rng, battles))
        modes = ["write"] * SAVES
        modes[3] = "rename"
        modes[5] = "halves"
        (root / "images").mkdir()
        arguments = []
        for i, (mode, data) in enumerate(zip(modes, saves)):
            path = root / "images" / ("%02d.sav" % i)
            path.write_bytes(data)
            arguments.append("%s:%s" % (mode, os.path.join("images", path.name)))
        (root / "Rating.sav").write_bytes(start)
        # Stamped a minute back, so the first kept name is not a save's.
        os.utime(root / "Rating.sav", (time.time() - 60, time.time() - 60))
        writer = emulator + [writer_program, "Rating.sav", str(GAP_MS), str(HALF_PAUSE_MS)] + \
            arguments

        code, lines, errors, written = watch(command, folder, SAVES, writer)
        expect("exit status", code, 0)
        expect("standard error", errors, "")
        refused = written.decode(errors="replace").strip()
        events = []
        for line in lines:
            try:
                events.append(parse(line))
            except ValueError:
                failures.append("not JSON: %r" % line)
        expect("lines: a start, each save, a summary", len(events), SAVES + 2)
        if len(events) == SAVES + 2:
            expect("start", sorted(events[0]), ["kept", "start", "time"])
            expect("start figures", events[0]["start"], expected_figures(start))
            images = [start] + saves
            for i, event in enumerate(events[1:-1]):
                before, after = images[i], images[i + 1]
                what = "save %d (%s)" % (i, modes[i])
                restart = battles_of(after) < battles_of(before)
                expect(what + " members", sorted(event),
                       ["changes", "kept", "restart", "session", "time"])
                expect(what + " changes", event.get("changes"), expected_changes(before, after))
                expect(what + " restart", event.get("restart"), restart)
                expect(what + " session", event.get("session"), session_after(images[:i + 2]))
            expect("summary members", sorted(events[-1]), ["summary", "time"])
            expect("summary", events[-1].get("summary"), session_after(images))
            # Kept: the start and every save, each once, under the name of its time.
            kept_files = sorted((root / "kept").iterdir())
            expect("kept files", len(kept_files), SAVES + 1)
            contents = {path.name: path.read_bytes() for path in kept_files}
            for i, event in enumerate(events[:-1]):
                name = event.get("kept")
                image = images[i]
                if name not in contents:
                    failures.append("line %d: kept %r is not in the folder" % (i, name))
                    continue
                expect("kept %s" % name, contents[name], image)
                seconds = calendar.timegm(time.strptime(event["time"], "%Y-%m-%dT%H:%M:%SZ"))
                stem = kept(seconds).decode()[:-len(".sav")]
                if not (name == stem + ".sav" or name.startswith(stem + "-")):
                    failures.append("line %d: kept %r for the time %s" % (i, name, event["time"]))
            expect("each save kept once", sorted(contents.values()) == sorted(images), True)

        # Again, with a temporary file a killed watch left: nothing is kept twice
        # (and natively ended by SIGTERM, which under Wine ends a program unasked).
        (root / "kept" / ".Rating-20240501T201500Z.tmp").write_bytes(saves[0][:600])
        before = sorted(p.name for p in (root / "kept").iterdir() if not p.name.endswith(".tmp"))
        code, lines, errors, _ = watch(command, folder, 0,
                                       stop=signal.SIGINT if emulator else signal.SIGTERM)
        expect("again: exit status", code, 0)
        again = [parse(line) for line in lines]
        expect("again: start and summary", [sorted(e) for e in again],
               [["kept", "start", "time"], ["summary", "time"]])
        if again:
            expect("again: kept", again[0].get("kept"), None)
            expect("again: start figures", again[0].get("start"), expected_figures(saves[-1]))
        expect("again: the folder", sorted(p.name for p in (root / "kept").iterdir()), before)
        # A folder that cannot be made: a line for the snapshot not kept, and the watch goes on.
        (root / "Rating.sav").write_bytes(start)
        code, lines, errors, _ = watch(command, folder, 0, keep=os.path.join("Rating.sav", "kept"))
        expect("unkeepable: exit status", code, 0)
        expect("unkeepable: start and summary", [sorted(parse(line)) for line in lines],
               [["kept", "start", "time"], ["summary", "time"]])
        error_lines = errors.splitlines()
        expect("unkeepable: one error line", len(error_lines), 1)
        if error_lines and "cannot keep the snapshot" not in error_lines[0]:
            failures.append("unkeepable: %r" % error_lines[0])
        # A missing file: said once, waited for, and followed once it comes.
        os.remove(root / "Rating.sav")
        code, lines, errors, _ = watch(command, folder, 0, keep="kept-late",
                                       before_start=lambda: (root / "Rating.sav").write_bytes(start))
        expect("missing: exit status", code, 0)
        expect("missing: start figures", parse(lines[0]).get("start") if lines else None,
               expected_figures(start))
        expect("missing: said once", len(errors.splitlines()), 1)
        expect("missing: kept", sorted(p.read_bytes() for p in (root / "kept-late").iterdir()),
               [start])
    for failure in failures[:8]:
        print(failure)
    print("watch: %d saves (%s), %d differences" % (SAVES, refused, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
