#!/usr/bin/env python3
"""The report tool's --watch --overlay beside a writer that saves the file as
a game does: after the start and after each save (single matches of every
result, with and without a character, several matches in one save, a
restart, other bytes with the same figures) every overlay file is read as a
text source reads it and compared with an independent reading of the
figures; only the files whose text changed are written; a reader holds
wins.txt open across a save (on Windows without sharing its deletion, so the
rename waits for it, said once); then a run in English beside a page of the
streamer's own and temporary files old and new, and a folder that cannot be
made.

    overlay_test.py WRITER HOLDER COMMAND...

COMMAND runs the tool (under an emulator where needed: the writer and the
holder then run under it too)."""
import json
import os
import queue
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from differences import expecter, told  # noqa: E402
from report_reference import NAMES, average_rating, fresh_words, percent, sealed  # noqa: E402

TEXT_FILES = ["battles", "wins", "losses", "draws", "disconnections", "win-rate",
              "average-rating", "session-battles", "session-wins", "session-losses",
              "session-draws", "session-rating", "session-record", "session-win-rate",
              "session-best-streak", "streak", "character", "character-rating", "character-peak",
              "last-match"]
NUMBERS = {"battles", "wins", "losses", "draws", "disconnections", "average-rating",
           "session-battles", "session-wins", "session-losses", "session-draws",
           "session-rating", "session-best-streak", "streak", "character-rating",
           "character-peak"}
CHARACTER_FILES = {"character", "character-rating", "character-peak"}
WORDS = {  # the overlay's words, as a player reads them
    "ja": {"results": ["勝ち", "負け", "引き分け", "切断"], "restart": "リスタート",
           "fields": ["対戦数", "勝ち", "負け", "引き分け", "切断", "平均RP"], "separator": "、",
           "labels": {"wins": "勝ち", "losses": "負け", "win_rate": "勝率",
                      "session": "セッション", "streak": "連勝・連敗"}},
    "en": {"results": ["Win", "Loss", "Draw", "Disconnection"], "restart": "restart",
           "fields": ["Battles", "Wins", "Losses", "Draws", "Disconnections", "Average rating"],
           "separator": ", ",
           "labels": {"wins": "Wins", "losses": "Losses", "win_rate": "Win rate",
                      "session": "Session", "streak": "Streak"}},
}
SHOWN = [k for k in range(13) if k not in (10, 12)]


class Record:
    """A rating file's figures: the five totals and each character's
    (rating, battles, wins, draws, losses)."""

    def __init__(self, totals, slots):
        self.totals = list(totals)
        self.slots = {k: list(v) for k, v in slots.items()}

    def played(self, result, slot=None, rating=0, count=1, extra=0):
        """The record after `count` matches of `result` (0 win, 1 loss, 2 draw,
        3 disconnection), played by `slot` (none: no character's battles
        rose), its rating moved by `rating`."""
        after = Record(self.totals, self.slots)
        after.totals[0] += count
        after.totals[1 + result] += count
        after.totals[2] += extra  # a loss besides, in the same save
        after.totals[0] += extra
        if slot is not None:
            record = after.slots.setdefault(slot, [1500, 0, 0, 0, 0])
            record[0] += rating
            record[1] += count + extra
            if result < 3:
                record[[2, 4, 3][result]] += count
            record[4] += extra
        return after

    def image(self, hidden_word=0):
        words = fresh_words()
        words[2:7] = self.totals
        for k, record in self.slots.items():
            words[7 + 17 * k: 12 + 17 * k] = record
        words[7 + 17 * 10 + 5] = hidden_word  # a word no figure reads
        return sealed(words)

    def records(self):
        return [self.slots.get(k, [1500, 0, 0, 0, 0]) for k in range(20)]

    def average(self):
        return average_rating(self.records())

    def rating(self, slot):
        return self.records()[slot][0]


def sign(value):
    return "+%d" % value if value > 0 else str(value)


class Expected:
    """The overlay's figures, worked out from the saves in order."""

    def __init__(self, start, language):
        self.words = WORDS[language]
        self.now = start
        self.session = [0] * 5
        self.points = 0  # the session's rating points: every shown slot's rating change
        self.streak = self.best = self.run = 0
        self.character = None
        self.peaks = {}  # a slot's highest rating where its battles are above zero
        self.offer_peaks(start)
        self.last = ""

    def offer_peaks(self, record):
        for k in SHOWN:
            rating, battles = record.records()[k][:2]
            if battles > 0:
                self.peaks[k] = max(self.peaks.get(k, rating), rating)

    def save(self, after):
        before, self.now = self.now, after
        self.offer_peaks(after)
        if after.totals[0] < before.totals[0]:
            self.streak, self.run, self.last = 0, 0, self.words["restart"]
            return
        change = [a - b for a, b in zip(after.totals, before.totals)]
        average_change = after.average() - before.average()
        self.session = [s + c for s, c in zip(self.session, change[:4] + [average_change])]
        self.points += sum(after.rating(k) - before.rating(k) for k in SHOWN)
        wins, losses, others = change[1], change[2], change[3] + change[4]
        if wins > 0 and losses <= 0 and others <= 0:
            self.streak = max(self.streak, 0) + wins
            self.run += wins
        elif losses > 0 and wins <= 0 and others <= 0:
            self.streak = min(self.streak, 0) - losses
            self.run = 0
        elif wins > 0 or losses > 0 or others > 0:
            self.streak = self.run = 0
        self.best = max(self.best, self.run)
        risen = [k for k in SHOWN if after.records()[k][1] > before.records()[k][1]]
        if len(risen) == 1:
            # The character a step played: the one whose battles rose.
            self.character = (risen[0], after.rating(risen[0]))
        one_result = change[0] == 1 and sorted(change[1:]) == [0, 0, 0, 1]
        played = self.words["separator"].join(
            "%s %d → %d" % (NAMES[k], before.rating(k), after.rating(k)) for k in risen)
        in_brackets = " (%s)" % played if played else ""
        if one_result:
            result = self.words["results"][change[1:].index(1)]
            if len(risen) == 1 and after.records()[risen[0]][1] - before.records()[risen[0]][1] == 1:
                k = risen[0]
                self.last = "%s %s %d → %d (%s)" % (result, NAMES[k], before.rating(k),
                                                   after.rating(k), sign(after.rating(k) -
                                                                         before.rating(k)))
            else:
                # The file does not say who played it: the characters played.
                self.last = result + in_brackets
        elif any(change) or average_change or risen:
            values = change + [average_change]
            # The watch's change list: every count and the average, changed or not.
            listed = self.words["separator"].join(
                "%s %s" % (name, sign(v)) for name, v in zip(self.words["fields"], values))
            self.last = listed + in_brackets

    def texts(self):
        totals = self.now.totals
        wins, losses, draws = self.session[1:4]
        character = self.character
        return {
            "battles": str(totals[0]), "wins": str(totals[1]), "losses": str(totals[2]),
            "draws": str(totals[3]), "disconnections": str(totals[4]),
            "win-rate": percent(totals[1], totals[0], 2) + "%",
            "average-rating": str(self.now.average()),
            "session-battles": str(self.session[0]), "session-wins": str(self.session[1]),
            "session-losses": str(self.session[2]), "session-draws": str(self.session[3]),
            "session-rating": sign(self.points),
            "session-record": "%d-%d" % (wins, losses) + ("-%d" % draws if draws else ""),
            "session-win-rate": percent(wins, self.session[0], 2) + "%",
            "session-best-streak": str(self.best), "streak": sign(self.streak),
            "character": NAMES[character[0]] if character else "",
            "character-rating": str(character[1]) if character else "",
            "character-peak": str(self.peaks[character[0]]) if character else "",
            "last-match": self.last,
        }

    def json(self):
        out = {}
        for name, text in self.texts().items():
            key = name.replace("-", "_")
            if name in CHARACTER_FILES and self.character is None:
                out[key] = None
            else:
                out[key] = int(text) if name in NUMBERS else text
        return out


def read_as_text_source(path, failures):
    """A text source's reading: the bytes as UTF-8, no byte order mark, no line end."""
    data = path.read_bytes()
    if data.startswith(b"\xef\xbb\xbf") or data.endswith(b"\n") or data.endswith(b"\r"):
        failures.append("%s: a byte order mark or a line end: %r" % (path.name, data))
    return data.decode("utf-8")


class Watch:
    def __init__(self, command, folder, arguments):
        self.tool = subprocess.Popen(
            command + ["--watch", "Rating.sav", "--interval", "0.05", "--json"] + arguments,
            cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
        self.lines = queue.Queue()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.tool.stdout:
            self.lines.put(line)
        self.lines.put(None)

    def next_line(self, timeout=60):
        try:
            return self.lines.get(timeout=timeout)
        except queue.Empty:
            return None

    def stop(self):
        self.tool.send_signal(signal.SIGINT)
        try:
            self.tool.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.tool.kill()
            self.tool.wait()
        return self.tool.returncode, self.tool.stderr.read().decode(errors="replace")


def wait_for(condition, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


def main():
    writer, holder, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    emulator = command[:-1]
    windows = bool(emulator)
    failures = []
    expect = expecter(failures)

    start = Record([10, 5, 4, 1, 0], {4: [1728, 6, 3, 1, 2], 2: [1600, 4, 2, 0, 2]})
    # (what, the record after the save, other bytes, the reader holds wins.txt)
    saves = []
    record = start
    for what, make, held in [
            ("a win", lambda r: r.played(0, 4, 8), True),
            ("a win by another", lambda r: r.played(0, 2, 5), False),
            ("a loss", lambda r: r.played(1, 4, -7), False),
            ("a disconnection without a character", lambda r: r.played(3), False),
            ("a win and a loss", lambda r: r.played(0, 4, 3, extra=1), False),
            ("a draw", lambda r: r.played(2, 2, 0), False),
            ("two wins", lambda r: r.played(0, 4, 16, count=2), False),
            ("a restart", lambda r: Record([2, 1, 1, 0, 0], {5: [1510, 2, 1, 0, 1]}), False),
            ("a win after it", lambda r: r.played(0, 5, 9), False),
            ("other bytes, the same figures", lambda r: r, False)]:
        record = make(record)
        saves.append((what, record, len(saves), held))

    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        overlay = root / "ov"
        (root / "Rating.sav").write_bytes(start.image())
        # The kept copies and the overlay in one folder.
        watch = Watch(command, folder, ["--keep", "ov", "--overlay", "ov"])
        expected = Expected(start, "ja")
        # A text source reading all along: never part of a file, never none.
        reading, torn = threading.Event(), []

        def read_all_along():
            while not reading.is_set():
                for name in ("battles.txt", "overlay.json"):
                    try:
                        data = (overlay / name).read_bytes()
                    except FileNotFoundError:
                        continue  # not written yet
                    whole = data.isdigit() if name == "battles.txt" else data.endswith(b"}\n")
                    if not whole:
                        torn.append((name, data[-40:]))

        threading.Thread(target=read_all_along, daemon=True).start()

        def check(what):
            texts = {name: read_as_text_source(overlay / (name + ".txt"), failures)
                     for name in TEXT_FILES}
            expect(what + ": the files", texts, expected.texts())
            document = json.loads((overlay / "overlay.json").read_text(encoding="utf-8"))
            expect(what + ": overlay.json", document, expected.json())
            script = (overlay / "overlay-data.js").read_text(encoding="utf-8")
            head, tail = "window.quillmereOverlay = ", ";\n"
            if not (script.startswith(head) and script.endswith(tail)):
                failures.append(what + ": overlay-data.js %r" % script[:60])
                return
            data = json.loads(script[len(head):-len(tail)])
            expect(what + ": overlay-data.js",
                   {k: data.get(k) for k in ("language", "words", "figures", "texts")},
                   {"language": "ja", "words": WORDS["ja"]["labels"], "figures": document,
                    "texts": {name.replace("-", "_"): text for name, text in texts.items()}})

        if watch.next_line() is None:
            failures.append("no start line")
        check("the start")
        previous = expected.texts()
        page = (overlay / "overlay.html").read_text(encoding="utf-8")
        expect("the page loads its data", "overlay-data.js" in page, True)
        for what, after, number, held in saves:
            identities = {p.name: p.stat().st_ino for p in overlay.iterdir()
                          if p.suffix in (".txt", ".json", ".js")}
            image = root / ("%02d.sav" % number)
            image.write_bytes(after.image(hidden_word=number))
            reader = None
            if held:
                reader = subprocess.Popen(emulator + [holder, os.path.join("ov", "wins.txt"),
                                                      "4000"], cwd=folder,
                                          stdout=subprocess.PIPE, text=True, encoding="utf-8")
                old_wins = reader.stdout.readline().rstrip("\n")
            subprocess.run(emulator + [writer, "Rating.sav", "0", "0", image.name], cwd=folder,
                           capture_output=True, timeout=120)
            if watch.next_line() is None:
                failures.append(what + ": no line")
            expected.save(after)
            if reader is not None:
                # The rename waits while the reader holds the file (Windows),
                # and the reader reads the old text whole.
                new_wins = expected.texts()["wins"]
                if windows:
                    expect(what + ": held, the old text stays",
                           (overlay / "wins.txt").read_bytes().decode(), old_wins)
                    # The rest is current meanwhile, overlay.json too.
                    expect(what + ": held, overlay.json current", json.loads(
                        (overlay / "overlay.json").read_text(encoding="utf-8"))["wins"],
                        int(new_wins))
                held_again = reader.stdout.readline().rstrip("\n")
                reader.wait(timeout=60)
                expect(what + ": the reader's second reading", held_again, old_wins)
                expect(what + ": written once free",
                       wait_for(lambda: (overlay / "wins.txt").read_bytes() == new_wins.encode()),
                       True)
            check(what)
            # A page removed comes back with the next save.
            expect(what + ": the page there", (overlay / "overlay.html").exists(), True)
            if number == 1:
                (overlay / "overlay.html").unlink()
            # Only the files whose text changed were renamed over.
            now = expected.texts()
            rewritten = {p.name for p in overlay.iterdir()
                         if p.name in identities and p.stat().st_ino != identities[p.name]}
            wanted = {name + ".txt" for name in now if now[name] != previous[name]}
            if wanted:
                wanted |= {"overlay.json", "overlay-data.js"}
            expect(what + ": the files rewritten", sorted(rewritten), sorted(wanted))
            previous = now
        reading.set()
        expect("read while written: part of a file", torn[:3], [])
        code, errors = watch.stop()
        expect("exit status", code, 0)
        held_lines = [line for line in errors.splitlines() if "wins.txt" in line]
        # Held, then written at last: one line each.
        expect("lines about the held file", [line.endswith(": written") for line in held_lines],
               [False, True] if windows else [])
        expect("other error lines", len(errors.splitlines()) - len(held_lines), 0)
        expect("kept beside the overlay", len(list(overlay.glob("*.sav"))), len(saves) + 1)
        expect("no temporary file left", list(overlay.glob(".overlay-*")), [])
        guide = (Path(__file__).resolve().parents[2] / "docs" / "players.txt").read_text(
            encoding="utf-8")
        expect("files the guide does not name", [p.name for p in sorted(overlay.iterdir())
                                                 if p.suffix != ".sav" and p.name not in guide
                                                 and p.stem not in guide], [])

        # In English, beside the streamer's own page and two temporary files:
        # a killed watch's (old) and one a watch is writing now.
        english = root / "en"
        english.mkdir()
        (english / "overlay.html").write_text("mine", encoding="utf-8")
        stale, fresh = english / ".overlay-wins.txt.tmp", english / ".overlay-other.tmp"
        stale.write_bytes(b"1")
        fresh.write_bytes(b"2")
        os.utime(stale, (time.time() - 600, time.time() - 600))
        (root / "Rating.sav").write_bytes(start.image())
        watch = Watch(command, folder, ["--overlay", "en", "--language", "en"])
        expected = Expected(start, "en")
        watch.next_line()
        after = start.played(0, 4, 8)
        (root / "en.sav").write_bytes(after.image())
        subprocess.run(emulator + [writer, "Rating.sav", "0", "0", "en.sav"], cwd=folder,
                       capture_output=True, timeout=120)
        watch.next_line()
        expected.save(after)
        code, errors = watch.stop()
        expect("English: exit status", code, 0)
        # The streamer's own page is kept, and this release's written beside it.
        expect("English: the page kept, said once", [
            "overlay.html: edited, so kept; this release's page is en" in line and
            line.endswith("overlay-new.html") for line in errors.splitlines()], [True])
        expect("English: the new page beside it", (english / "overlay-new.html").read_bytes(),
               (overlay / "overlay.html").read_bytes())
        expect("English: last match", (english / "last-match.txt").read_bytes().decode(),
               expected.texts()["last-match"])
        expect("English: the words", json.loads(
            (english / "overlay-data.js").read_text(encoding="utf-8")
            [len("window.quillmereOverlay = "):-2])["words"], WORDS["en"]["labels"])
        expect("English: the streamer's page", (english / "overlay.html").read_text(), "mine")
        expect("English: temporary files", (stale.exists(), fresh.exists()), (False, True))

        # A gap without a save (file times hours ago, a gap of one hour): the
        # session in progress, empty until the next match; the streak goes on.
        gap = root / "gap"
        gap.mkdir()
        hours_ago = time.time() - 3 * 3600
        (gap / "Rating.sav").write_bytes(start.image())
        os.utime(gap / "Rating.sav", (hours_ago, hours_ago))
        watch = Watch(command, str(gap), ["--overlay", "ov", "--gap", "1"])
        watch.next_line()
        won = start.played(0, 4, 8)
        (gap / "won.sav").write_bytes(won.image())
        os.utime(gap / "won.sav", (hours_ago + 3600, hours_ago + 3600))
        os.replace(gap / "won.sav", gap / "Rating.sav")
        lines = []  # up to the win, then the gap's summary
        while True:
            lines.append(watch.next_line())
            if lines[-1] is None or (b"summary" in lines[-1] and
                                     any(b"changes" in line for line in lines)):
                break
        session = ["session-record", "session-rating", "session-battles", "streak"]

        def shown():
            return [(gap / "ov" / (name + ".txt")).read_text(encoding="utf-8") for name in session]
        expect("gap: the win, then the summary", lines[-1] is not None, True)
        expect("gap: the session empty, the streak on",
               wait_for(lambda: shown() == ["0-0", "0", "0", "+1"]) or shown(), True)
        (gap / "next.sav").write_bytes(won.played(0, 4, 9).image())
        os.replace(gap / "next.sav", gap / "Rating.sav")
        watch.next_line()
        expect("gap: the next match begins the session",
               wait_for(lambda: shown() == ["1-0", "+9", "1", "+2"]) or shown(), True)
        expect("gap: exit status", watch.stop()[0], 0)

        # With --keep, the character's peak over the kept copies too: a
        # copy from before a reset holds グラディナ's 1900.
        peak = root / "peak"
        (peak / "kept").mkdir(parents=True)
        (peak / "kept" / "Rating-20240501T200000Z.sav").write_bytes(
            Record([20, 12, 8, 0, 0], {4: [1900, 20, 12, 0, 8]}).image())
        (peak / "Rating.sav").write_bytes(start.image())
        watch = Watch(command, str(peak), ["--keep", "kept", "--overlay", "ov"])
        watch.next_line()
        (peak / "won.sav").write_bytes(start.played(0, 4, 8).image())
        os.replace(peak / "won.sav", peak / "Rating.sav")
        watch.next_line()
        expect("kept peak: the character's peak",
               wait_for(lambda: (peak / "ov" / "character-peak.txt").read_text() == "1900") or
               (peak / "ov" / "character-peak.txt").read_text(), True)
        expect("kept peak: exit status", watch.stop()[0], 0)

        # A page an earlier release wrote is replaced by this release's.
        for released in sorted((Path(__file__).resolve().parent / "released_pages").iterdir()):
            upgraded = root / ("up-" + released.stem)
            upgraded.mkdir()
            shutil.copyfile(released, upgraded / "overlay.html")
            watch = Watch(command, folder, ["--overlay", upgraded.name])
            watch.next_line()
            code, errors = watch.stop()
            expect(released.name + ": replaced, nothing said",
                   ((upgraded / "overlay.html").read_bytes() ==
                    (overlay / "overlay.html").read_bytes(), code, errors), (True, 0, ""))

        # Rating.sav missing: the folder looked in is said, and an overlay of
        # the figures of a missing file is there at once, replaced at the
        # first valid read; yesterday's overlay stays until then.
        missing = root / "missing"
        (missing / "old").mkdir(parents=True)
        (missing / "old" / "overlay.json").write_text("yesterday")
        watch = Watch(command, str(missing), ["--overlay", "ov"])
        other = Watch(command, str(missing), ["--overlay", "old"])
        fresh_overlay = Expected(Record([0] * 5, {}), "ja")
        ready = wait_for(lambda: (missing / "ov" / "last-match.txt").exists())
        time.sleep(0.5)
        texts = {name: (missing / "ov" / (name + ".txt")).read_text(encoding="utf-8")
                 for name in TEXT_FILES} if ready else {}
        expect("missing: the overlay of a missing file", texts, fresh_overlay.texts())
        expect("missing: yesterday's overlay", sorted(p.name for p in (missing / "old").iterdir()),
               ["overlay.json"])
        (missing / "Rating.sav").write_bytes(start.image())
        expect("missing: replaced at the first valid read", watch.next_line() is not None and
               wait_for(lambda: (missing / "ov" / "battles.txt").read_text() == "10"), True)
        other.next_line()
        expect("missing: yesterday's overlay replaced",
               (missing / "old" / "overlay.json").read_text() != "yesterday", True)
        for each in (watch, other):
            code, errors = each.stop()
            said = [line.split(": ", 2)[-1] for line in errors.splitlines()]
            looked = said[0].partition(" (looked in ")[2].partition(")")[0] if said else ""
            if windows:  # Wine's Z:\tmp\... for /tmp/...
                looked = looked.replace("\\", "/")[2:]
            expect("missing: exit status, the folder said, then readable",
                   (code, len(said), said[-1:], os.path.realpath(looked)),
                   (0, 2, ["readable again"], os.path.realpath(str(missing))))

        # A folder that cannot be made: one line, and the watch goes on.
        watch = Watch(command, folder, ["--overlay", os.path.join("Rating.sav", "ov")])
        lines = [watch.next_line()]
        code, errors = watch.stop()
        lines.append(watch.next_line(5))
        expect("unwritable: exit status", code, 0)
        expect("unwritable: start and summary", [sorted(json.loads(line)) if line else None
                                                 for line in lines],
               [["kept", "start", "time"], ["summary", "time"]])
        expect("unwritable: one line", len(errors.splitlines()), 1)
        if "cannot write the overlay" not in errors:
            failures.append("unwritable: %r" % errors)
    return told(failures, "overlay: %d saves, " % len(saves))


if __name__ == "__main__":
    sys.exit(main())
