#!/usr/bin/env python3
"""The report tool's --watch beside a writer that saves the file as a game
does: in place (open, write, close), once by a new file renamed over the old
and once in two halves with a pause of several intervals between them, each
save at least ten intervals after the one before, among them a restart
(fewer battles). Checks that every save is reported and kept exactly once,
each kept file byte for byte a save, the half-written state never reported
or kept, the changes, restarts and session against an independent reading,
the summary after an interruption and exit status 0, a backup put back read
as a restart and kept again; then a second watch of the same file into the
same folder keeps nothing again and clears only a stale temporary file a
killed watch left. Then: saves in two halves, and two saves, within one
second on a file system of whole-second times (a loop-mounted ext3 image
where the machine allows, else times set back after each write); two
watches keeping into one folder; trouble after the start said once each
way; a file time before 1970; a folder in the file's place, said in the
words --check gives; natively, SIGHUP.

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
import struct
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from differences import expecter, told  # noqa: E402
from history_tool_reference import SHOWN, counts_fell, kept, played_image  # noqa: E402
from report_reference import sealed  # noqa: E402
from report_tool_reference import expected_changes, expected_figures  # noqa: E402
import evening_reference  # noqa: E402

INTERVAL = 0.05
GAP_MS = 700        # fourteen intervals between saves
HALF_PAUSE_MS = 400  # eight intervals with half the file written
SAVES = 13
HALVES_SAVES = 8
HALVES_PAUSE = 0.2  # within one second: four intervals between the halves
TWO_SAVES = 5
PAIRS = 3  # two saves within one second, three times


def battles_of(data):
    return int.from_bytes(data[8:12], "little", signed=True)


def restarts(images):
    """Whether each image after the first is a restart, by the rule for kept
    names (the states a watch saw, in its order): a count fell, or the bytes
    of an earlier one (a backup put back), unless the same two states made a
    step before, which it then is."""
    out, steps = [], {}
    for i, (before, after) in enumerate(zip(images, images[1:])):
        restart = counts_fell(before, after) or \
            (after in images[:i + 1] and steps.get((before, after), True))
        steps[(before, after)] = restart
        out.append(restart)
    return out


def played_on(rng, before, matches):
    """`before` after `matches` more matches of one shown slot: its battles
    and wins or losses rise with the totals, and its rating moves."""
    words = list(struct.unpack("<347i", before[:1388]))
    at = 7 + 17 * rng.choice(SHOWN)
    wins = rng.randrange(0, matches + 1)
    rating, battles, won, drawn, lost = words[at:at + 5]
    words[at:at + 5] = [rating + 9 * wins - 7 * (matches - wins), battles + matches, won + wins,
                        drawn, lost + matches - wins]
    words[2:5] = [words[2] + matches, words[3] + wins, words[4] + matches - wins]
    return sealed(words)


def sane_image(rng, battles):
    """A played image whose totals are its battles, not random words."""
    image = played_image(rng, battles)
    while battles_of(image) != battles:
        image = played_image(rng, battles)
    return image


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

    for image, restart in zip(images[1:], restarts(images)):
        if restart:
            total = add(total, expected_changes(stretch_start, previous))
            stretch_start = image
        previous = image
    total = add(total, expected_changes(stretch_start, previous))
    total["average_rating_text"] = str(total["average_rating"])
    total["changed"] = any(total[k] for k in ("total_battles", "total_wins", "total_losses",
                                              "total_draws", "total_disconnects",
                                              "average_rating")) or bool(total["slots"])
    return with_points(total)


def with_points(session):
    """A session's changes with its rating points: the sum of every slot's
    rating change over its steps that are not restarts (here the sum of
    its stretches' slot changes)."""
    return dict(session, rating_points=sum(s["rating"] for s in session["slots"]))


def summary_of(session):
    """The summary of a session: null when no battles rose in it."""
    return session if session["total_battles"] > 0 else None


def runs_after(images):
    """(streak, best win streak) over the reported images, by the history's
    rules, each restart marked as the watch tells one."""
    flags = [False] + restarts(images)
    snapshots = [(None, 0, image, flag) for image, flag in zip(images, flags)]
    return evening_reference.runs(snapshots, 0, len(snapshots) - 1)[:2]


def with_best(session, images):
    return dict(session, best_win_streak=runs_after(images)[1])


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


def start_watch(command, folder, keep="kept", cwd=None, extra=()):
    tool = subprocess.Popen(command + ["--watch", "Rating.sav", "--keep", keep, "--interval",
                                       str(INTERVAL), "--json", *extra],
                            cwd=cwd or folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            stdin=subprocess.DEVNULL)
    lines = queue.Queue()
    threading.Thread(target=reader, args=(tool.stdout, lines), daemon=True).start()
    return tool, lines


def stop_watch(tool, lines, shown, stop):
    """Stops a watch with `stop`; returns (exit status, lines, errors)."""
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
    return tool.returncode, shown, tool.stderr.read().decode(errors="replace")


def wait_lines(lines, shown, count, timeout):
    deadline = time.monotonic() + timeout
    while len(shown) < count and time.monotonic() < deadline:
        line = next_line(lines, 1)
        if line is not None:
            shown.append(line)


def watch(command, folder, lines_wanted, writer=None, timeout=120, keep="kept",
          stop=signal.SIGINT, before_start=None, extra=()):
    """Runs a watch until it has printed `lines_wanted` lines after the
    start (with the writer run once the start line came: a command, or a
    function), then stops it with `stop`. `before_start`, when given, runs
    once the watch has had time to look at the file and before its start
    line is awaited. Returns (exit status, lines, errors, writer's output)."""
    tool, lines = start_watch(command, folder, keep, extra=extra)
    shown = []
    writer_output = b""
    if before_start is not None:
        time.sleep(5 if command[:-1] else 1)  # Wine takes longer to start
        before_start()
    first = next_line(lines, timeout)
    if first is not None:
        shown.append(first)
        if callable(writer):
            writer()
        elif writer is not None:
            writer_output = subprocess.run(writer, cwd=folder, capture_output=True,
                                           timeout=600).stdout
        wait_lines(lines, shown, 1 + lines_wanted, timeout)
        # Time for a line too many to show itself.
        time.sleep(20 * INTERVAL)
    code, shown, errors = stop_watch(tool, lines, shown, stop)
    return code, shown, errors, writer_output


class WholeSeconds:
    """A folder whose file times are whole seconds: a loop-mounted ext3
    image where the machine allows it, else a plain folder where each write
    is followed by setting the time back to its second."""

    def __init__(self, root):
        self.folder = root / "seconds"
        self.folder.mkdir()
        self.image = root / "seconds.img"
        self.mounted = False
        if os.name == "posix" and os.geteuid() == 0:
            with open(self.image, "wb") as image:
                image.truncate(4 << 20)
            made = subprocess.run(["mkfs.ext3", "-q", "-F", "-I", "128", str(self.image)],
                                  capture_output=True)
            self.mounted = made.returncode == 0 and subprocess.run(
                ["mount", "-o", "loop", str(self.image), str(self.folder)],
                capture_output=True).returncode == 0

    def write_halves(self, data, pause):
        """Saves in place in two halves within one second, as a game may."""
        path = self.folder / "Rating.sav"
        time.sleep(1.05 - time.time() % 1)  # at the start of a second
        second = int(time.time())
        with open(path, "r+b") as file:
            for at, part in ((0, data[:698]), (698, data[698:])):
                file.seek(at)
                file.write(part)
                file.flush()
                if not self.mounted:
                    os.utime(path, (second, second))
                time.sleep(pause)
        return second

    def write_within_one_second(self, images, pause):
        """Saves whole images in place one after another within one second."""
        path = self.folder / "Rating.sav"
        time.sleep(1.05 - time.time() % 1)
        second = int(time.time())
        for data in images:
            with open(path, "r+b") as file:
                file.write(data)
            if not self.mounted:
                os.utime(path, (second, second))
            time.sleep(pause)

    def close(self):
        if self.mounted:
            subprocess.run(["umount", str(self.folder)], capture_output=True)


def whole_second_halves(command, root, rng, expect):
    """Saves in place in two halves within one second where file times keep
    whole seconds, then pairs of whole saves within one second: the
    half-written state and the whole one, or two saves, look the same from
    outside, so only reading again tells them apart."""
    seconds = WholeSeconds(root)
    try:
        path = seconds.folder / "Rating.sav"
        images = [played_image(rng, 40 + 2 * i) for i in range(HALVES_SAVES + 1)]
        pairs = [played_image(rng, 60 + i) for i in range(2 * PAIRS)]
        path.write_bytes(images[0])
        os.utime(path, (time.time() - 60, time.time() - 60))
        tool, lines = start_watch(command, seconds.folder, keep=str(root / "kept-seconds"))
        shown = []
        wait_lines(lines, shown, 1, 120)
        for image in images[1:]:
            seconds.write_halves(image, HALVES_PAUSE)
            time.sleep(2 * INTERVAL)
        for i in range(PAIRS):
            seconds.write_within_one_second(pairs[2 * i:2 * i + 2], HALVES_PAUSE)
        wait_lines(lines, shown, 1 + HALVES_SAVES + 2 * PAIRS, 10)
        code, shown, errors = stop_watch(tool, lines, shown, signal.SIGINT)
        events = [parse(line) for line in shown]
        reported = [e["changes"] for e in events if "changes" in e]
        saved = images + pairs
        wanted = [expected_changes(a, b) for a, b in zip(saved, saved[1:])]
        expect("halves on whole seconds (%s): exit status" %
               ("ext3" if seconds.mounted else "times set back"), code, 0)
        expect("halves on whole seconds: each save reported", reported, wanted)
        expect("halves on whole seconds: standard error", errors, "")
        return "%d of %d" % (sum(1 for r in reported if r in wanted), len(wanted))
    finally:
        seconds.close()


def two_watches(command, writer_program, emulator, root, rng, expect):
    """Two watches of one file keeping into one folder: each reports every
    save, and the folder holds each once."""
    folder = root / "two"
    folder.mkdir()
    images = [played_image(rng, 60 + i) for i in range(TWO_SAVES + 1)]
    (folder / "Rating.sav").write_bytes(images[0])
    for i, image in enumerate(images[1:]):
        (folder / ("%02d.sav" % i)).write_bytes(image)
    watches = [start_watch(command, folder) for _ in range(2)]
    shown = [[], []]
    for (tool, lines), seen in zip(watches, shown):
        wait_lines(lines, seen, 1, 120)
    subprocess.run(emulator + [writer_program, "Rating.sav", str(GAP_MS), "0"] +
                   ["%02d.sav" % i for i in range(TWO_SAVES)], cwd=folder, capture_output=True,
                   timeout=600)
    for (tool, lines), seen in zip(watches, shown):
        wait_lines(lines, seen, 1 + TWO_SAVES, 10)
    for n, ((tool, lines), seen) in enumerate(zip(watches, shown)):
        code, seen, errors = stop_watch(tool, lines, seen, signal.SIGINT)
        events = [parse(line) for line in seen]
        expect("two watches: %d: exit status" % n, code, 0)
        expect("two watches: %d: standard error" % n, errors, "")
        expect("two watches: %d: each save" % n, [e.get("changes") for e in events[1:-1]],
               [expected_changes(a, b) for a, b in zip(images, images[1:])])
    kept_images = sorted(p.read_bytes() for p in (folder / "kept").iterdir())
    expect("two watches: each kept once", kept_images, sorted(images))


def after_start(command, root, rng, expect, native):
    """Trouble after the first snapshot is said once and once when it ends; a
    file time outside the years 1970 to 9999 gives way to the time of
    reading; natively, a closed terminal (SIGHUP) ends the watch as an
    interruption does."""
    folder = root / "after"
    folder.mkdir()
    path = folder / "Rating.sav"
    images = [played_image(rng, 80), played_image(rng, 81), played_image(rng, 82)]
    path.write_bytes(images[0])

    def trouble():
        os.remove(path)
        time.sleep(3)
        path.mkdir()
        time.sleep(3)
        path.rmdir()
        path.write_bytes(images[1][:700])  # truncated: invalid
        time.sleep(3)
        path.write_bytes(images[1])

    code, lines, errors, _ = watch(command, folder, 1, writer=trouble,
                                   stop=signal.SIGINT if not native else signal.SIGHUP)
    said = [line.split(": ", 2)[-1] for line in errors.splitlines()]
    expect("after start: exit status", code, 0)
    expect("after start: lines", [sorted(parse(line)) for line in lines],
           [["kept", "start", "time"],
            ["changes", "kept", "restart", "session", "streak", "time"], ["summary", "time"]])
    expect("after start: said once gone, once back", len(said), 2)
    expect("after start: back", said[-1:], ["readable again"])
    if native:
        expect("after start: gone", said[:1], [os.strerror(2) + "; waiting for a valid file"])
    # A file time before 1970 (file systems cap times past 9999): the time of
    # reading, said once.
    path.write_bytes(images[2])
    os.utime(path, (-86400 * 400, -86400 * 400))
    code, lines, errors, _ = watch(command, folder, 0, keep="kept-far")
    start = parse(lines[0]) if lines else {}
    expect("far time: exit status", code, 0)
    expect("far time: a real time", abs(calendar.timegm(time.strptime(
        start.get("time") or "1970-01-01T00:00:00Z", "%Y-%m-%dT%H:%M:%SZ")) - time.time()) < 600,
        True)
    expect("far time: kept", start.get("kept", "").startswith("Rating-"), True)
    expect("far time: said once", len(errors.splitlines()), 1)
    # A folder where the file should be: said at the first look, in the
    # words --check gives for it.
    os.remove(path)
    path.mkdir()
    code, lines, errors, _ = watch(command, folder, 0, timeout=10, keep="kept-folder")
    checked = subprocess.run(command + ["--check", "Rating.sav"], cwd=folder, capture_output=True)
    path.rmdir()
    expect("a folder: exit status", code, 0)
    expect("a folder: said once, as --check says it", errors.splitlines(),
           [checked.stderr.decode(errors="replace").rstrip() + "; waiting for a valid file"])


def evening(command, root, rng, expect):
    """A gap without a save ends the session at the next look, with its
    summary when it played (none for the file's state alone), and the next
    save begins another with its own step (file times an hour apart, a gap
    of half an hour); a watch started again within the gap of the newest
    kept copy carries that session on, and one started after the gap on a
    file played meanwhile counts that play in the session it lands in, as
    the folder's history reads both."""
    folder = root / "evening"
    folder.mkdir()
    path = folder / "Rating.sav"
    images = [sane_image(rng, 60)]
    images += [played_on(rng, images[0], 2)]
    images += [played_on(rng, images[1], 1)]
    now = time.time()
    path.write_bytes(images[0])
    os.utime(path, (now - 7200, now - 7200))

    def saves():
        path.write_bytes(images[1])
        os.utime(path, (now - 3600, now - 3600))
        time.sleep(40 * INTERVAL)
        path.write_bytes(images[2])

    gap = ["--gap", "0.5"]
    code, lines, errors, _ = watch(command, folder, 4, writer=saves, extra=gap)
    events = [parse(line) for line in lines]
    expect("evening: exit status", code, 0)
    expect("evening: lines", [sorted(e) for e in events],
           [["kept", "start", "time"],
            ["changes", "kept", "restart", "session", "streak", "time"], ["summary", "time"],
            ["changes", "kept", "restart", "session", "streak", "time"], ["summary", "time"]])
    first = with_best(with_points(expected_changes(images[0], images[1])), images[:2])
    second = with_best(with_points(expected_changes(images[1], images[2])), images[1:])
    if len(events) == 5:
        expect("evening: a session of its first save", events[1]["session"], first)
        expect("evening: its summary at the gap", events[2]["summary"], first)
        expect("evening: the next session, its own step", events[3]["session"], second)
        expect("evening: the end", events[4]["summary"], second)
    history = subprocess.run(command + ["--history", "--json"] + gap + ["kept"], cwd=folder,
                             capture_output=True, timeout=120)
    sessions = parse(history.stdout).get("sessions", []) if history.returncode == 0 else []
    expect("evening: the folder read back, the sessions that played",
           [s["change"] for s in sessions],
           [expected_changes(images[0], images[1]), expected_changes(images[1], images[2])])
    # Started again within the gap of the newest copy: the session goes on.
    code, lines, errors, _ = watch(command, folder, 0, extra=gap)
    expect("evening: carried on", parse(lines[-1]).get("summary") if lines else None, second)
    # Played while no watch ran, and started after the gap of the newest
    # copy (its kept name set back 50 minutes): that play is the new
    # session's, as the folder reads it.
    newest = max((folder / "kept").iterdir(), key=lambda p: p.read_bytes() == images[2])
    os.rename(newest, folder / "kept" / kept(int(now) - 3000).decode())
    images.append(played_on(rng, images[2], 2))
    path.write_bytes(images[3])
    code, lines, errors, _ = watch(command, folder, 0, extra=gap)
    events = [parse(line) for line in lines]
    after = with_best(with_points(expected_changes(images[2], images[3])), images[2:])
    expect("evening: after the gap, the state kept",
           (folder / "kept" / events[0].get("kept", "")).read_bytes() == images[3]
           if events and events[0].get("kept") else None, True)
    expect("evening: after the gap, counted", events[-1].get("summary") if events else None,
           after)
    history = subprocess.run(command + ["--history", "--json"] + gap + ["kept"], cwd=folder,
                             capture_output=True, timeout=120)
    sessions = parse(history.stdout).get("sessions", []) if history.returncode == 0 else []
    expect("evening: after the gap, the folder's last session",
           sessions[-1]["change"] if sessions else None, expected_changes(images[2], images[3]))


def full_disk(command, root, rng, expect):
    """A kept folder on a full disk (a small tmpfs, where the machine lets
    one be mounted): said once, the states not kept counted, and the state
    the file holds kept as soon as there is room again."""
    disk = root / "full"
    disk.mkdir()
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", str(disk)],
                      capture_output=True).returncode != 0:
        return "not mounted"
    try:
        folder = root / "full-watch"
        folder.mkdir()
        path = folder / "Rating.sav"
        images = [sane_image(rng, 20)]
        for _ in range(3):
            images.append(played_on(rng, images[-1], 1))
        path.write_bytes(images[0])
        (disk / "kept").mkdir()
        filler = disk / "filler"
        out = os.open(filler, os.O_WRONLY | os.O_CREAT)
        try:
            while os.write(out, bytes(4096)) > 0:
                pass
        except OSError:
            pass
        os.close(out)

        def saves():
            for image in images[1:3]:
                time.sleep(20 * INTERVAL)
                path.write_bytes(image)
            time.sleep(20 * INTERVAL)
            filler.unlink()
            time.sleep(20 * INTERVAL)
            path.write_bytes(images[3])

        code, lines, errors, _ = watch(command, folder, 3, writer=saves,
                                       keep=str(disk / "kept"))
        events = [parse(line) for line in lines]
        said = errors.splitlines()
        expect("full disk: exit status", code, 0)
        expect("full disk: said once, then how many were not kept",
               [said[0].split(": ")[-2] if said else None,
                [line.split(": ", 1)[-1] for line in said[1:]]],
               ["cannot keep the snapshot",
                ["%s: keeping again; 2 snapshots not kept" % (disk / "kept")]])
        expect("full disk: kept, none then the last", [e.get("kept") is not None
                                                       for e in events[:-1]],
               [False, False, False, True])
        expect("full disk: the state the file held kept once there was room, then the next",
               sorted(p.read_bytes() for p in (disk / "kept").iterdir()),
               sorted(images[2:]))
        return "tmpfs"
    finally:
        subprocess.run(["umount", str(disk)], capture_output=True)


def main():
    writer_program, command = sys.argv[1], sys.argv[2:]
    emulator = command[:-1]
    rng = random.Random(16)
    failures = []
    expect = expecter(failures)

    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        start = sane_image(rng, 30)
        saves = []
        for i in range(SAVES):
            if i == 7:  # save 7: a fresh file, a restart
                saves.append(sane_image(rng, 3))
            elif i == 8:  # save 8: save 5 copied back with its old time, a restore
                saves.append(saves[5])
            elif i == 9:  # save 9: save 6's match played again, that match
                saves.append(saves[6])
            else:
                saves.append(played_on(rng, saves[-1] if saves else start, 1 + i % 2))
        modes = ["write"] * SAVES
        modes[3] = "rename"
        modes[5] = "halves"
        modes[8] = "copy"
        (root / "images").mkdir()
        arguments = []
        for i, (mode, data) in enumerate(zip(modes, saves)):
            path = root / "images" / ("%02d.sav" % i)
            path.write_bytes(data)
            arguments.append("%s:%s" % (mode, os.path.join("images", path.name)))
        backup_time = time.time() - 3600
        os.utime(root / "images" / "08.sav", (backup_time, backup_time))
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
                restart = restarts(images)[i]
                expect(what + " members", sorted(event),
                       ["changes", "kept", "restart", "session", "streak", "time"])
                expect(what + " changes", event.get("changes"), expected_changes(before, after))
                expect(what + " restart", event.get("restart"), restart)
                expect(what + " session", event.get("session"),
                       with_best(session_after(images[:i + 2]), images[:i + 2]))
                expect(what + " streak", event.get("streak"), runs_after(images[:i + 2])[0])
            expect("restarts: the reset and the restore only", restarts(images),
                   [i in (7, 8) for i in range(SAVES)])
            expect("summary members", sorted(events[-1]), ["summary", "time"])
            expect("summary", events[-1].get("summary"),
                   with_best(session_after(images), images))
            # Each state's time its kept name's, in the order seen: the backup
            # copied back with its old time read at the moment it came.
            times = [e.get("time", "") for e in events[:-1]]
            expect("times in the order seen", times, sorted(times))
            expect("the restored backup's time not its own",
                   events[9].get("time", "") >= events[8].get("time", ""), True)
            # The kept folder read back: the watch's steps, one for one.
            read = subprocess.run(command + ["--history", "--json", "kept"], cwd=folder,
                                  capture_output=True, timeout=120)
            snapshots = parse(read.stdout).get("snapshots", []) if read.returncode == 0 else []
            expect("kept folder read back: a snapshot a line", len(snapshots), SAVES + 1)
            expect("kept folder read back: the restarts", [s.get("restart") for s in snapshots[1:]],
                   [e.get("restart") for e in events[1:-1]])
            expect("kept folder read back: the changes", [s.get("change") for s in snapshots[1:]],
                   [None if e.get("restart") else e.get("changes") for e in events[1:-1]])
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

        # Again, with a temporary file a killed watch left long ago and one another
        # watch is writing: nothing is kept twice, the old one removed (and natively
        # ended by SIGTERM, which under Wine ends a program unasked).
        stale = root / "kept" / ".Rating-20240501T201500Z.tmp"
        stale.write_bytes(saves[0][:600])
        os.utime(stale, (time.time() - 120, time.time() - 120))
        (root / "kept" / ".Rating-20240501T201501Z.99999.tmp").write_bytes(saves[0][:600])
        before = sorted(p.name for p in (root / "kept").iterdir() if p != stale)
        code, lines, errors, _ = watch(command, folder, 0,
                                       stop=signal.SIGINT if emulator else signal.SIGTERM)
        expect("again: exit status", code, 0)
        again = [parse(line) for line in lines]
        expect("again: start and summary", [sorted(e) for e in again],
               [["kept", "start", "time"], ["summary", "time"]])
        if again:
            expect("again: kept, the newest copy", again[0].get("kept"),
                   events[-2].get("kept") if events else None)
            expect("again: start figures", again[0].get("start"), expected_figures(saves[-1]))
        expect("again: the folder", sorted(p.name for p in (root / "kept").iterdir()), before)
        # A folder that cannot be made: a line for the snapshot not kept, and the watch goes on.
        (root / "Rating.sav").write_bytes(start)
        code, lines, errors, _ = watch(command, folder, 0, keep=os.path.join("Rating.sav", "kept"))
        expect("unkeepable: exit status", code, 0)
        expect("unkeepable: start and summary", [sorted(parse(line)) for line in lines],
               [["kept", "start", "time"], ["summary", "time"]])
        error_lines = errors.splitlines()
        expect("unkeepable: said once, then the count at the end", len(error_lines), 2)
        if error_lines and "cannot keep the snapshot" not in error_lines[0]:
            failures.append("unkeepable: %r" % error_lines[0])
        expect("unkeepable: the count", [line.split(": ", 1)[-1] for line in error_lines[-1:]],
               [os.path.join("Rating.sav", "kept") + ": 1 snapshot not kept"])
        # A missing file: said once, waited for, and followed once it comes.
        os.remove(root / "Rating.sav")
        code, lines, errors, _ = watch(command, folder, 0, keep="kept-late",
                                       before_start=lambda: (root / "Rating.sav").write_bytes(start))
        expect("missing: exit status", code, 0)
        expect("missing: start figures", parse(lines[0]).get("start") if lines else None,
               expected_figures(start))
        expect("missing: said once, and once back", [line.split(": ")[-1] for line in
                                                    errors.splitlines()][1:], ["readable again"])
        expect("missing: said", len(errors.splitlines()), 2)
        expect("missing: kept", sorted(p.read_bytes() for p in (root / "kept-late").iterdir()),
               [start])
        halves = whole_second_halves(command, root, rng, expect)
        two_watches(command, writer_program, emulator, root, rng, expect)
        after_start(command, root, rng, expect, native=not emulator)
        evening(command, root, rng, expect)
        disk = full_disk(command, root, rng, expect)
    return told(failures, "watch: %d saves (%s), saves in two halves or two a second on whole "
                "seconds reported %s, a full disk %s, " % (SAVES, refused, halves, disk), most=8)


if __name__ == "__main__":
    sys.exit(main())
