#!/usr/bin/env python3
"""Runs the report tool's --history --csv and --history --json over sets of
copies (kept names and plain ones, file times to the nanosecond, duplicates,
restored backups, damaged and short copies, a restart, equal times, names that only look
kept, names a spreadsheet must quote), and --history --sessions --csv with
three gaps, and compares what it prints, parsed
back (Python's csv module for RFC 4180, json), with an independent reading
of the same files: the names' times by a regular expression and the
calendar, the order and the steps by the history's rules, the figures as
report_tool_reference.py reads them, the sessions, streaks and peaks as
evening_reference.py reads them.

    history_tool_reference.py SYSTEM SETS SEED COMMAND...

SYSTEM is posix or windows (where file names cannot hold a double quote or
bytes that are not UTF-8); COMMAND runs the tool (under an emulator where
needed), in the folder that holds the copies."""
import calendar
import csv
import datetime
import io
import json
import os
import random
import re
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from differences import expecter, told  # noqa: E402
from report_reference import (HIDDEN, NAMES, fresh_words, percent, random_word,  # noqa: E402
                              sealed)
from report_tool_reference import (WORDS, expected_changes, expected_figures,  # noqa: E402
                                   fields, reading)
import evening_reference  # noqa: E402
from evening_reference import battles_of  # noqa: E402

FIRST, LAST = 0, 253402300799  # 1970-01-01T00:00:00Z ... 9999-12-31T23:59:59Z
KEPT = re.compile(rb"Rating-(\d{4})(\d\d)(\d\d)T(\d\d)(\d\d)(\d\d)Z(?:-([1-9][0-9]*))?\.sav")
SHOWN = [k for k in range(13) if k not in HIDDEN]
EPOCH = datetime.date(1970, 1, 1).toordinal()


def kept_name(name):
    """(time, N) of a kept name (N 1 without a number), or None."""
    match = KEPT.fullmatch(name)
    if not match:
        return None
    year, month, day, hour, minute, second = (int(g) for g in match.groups()[:6])
    number = int(match.group(7)) if match.group(7) else 1
    if match.group(7) and number < 2:
        return None
    if not (1970 <= year <= 9999 and 1 <= month <= 12 and hour < 24 and minute < 60
            and second < 60 and 1 <= day <= calendar.monthrange(year, month)[1]):
        return None
    return calendar.timegm((year, month, day, hour, minute, second)), number


def name_order(name):
    """Bytes, but a time's kept names together where the one without a number sorts."""
    kept = kept_name(name)
    if kept is None:
        return (name, 0)
    return (name[:KEPT_BASE_LENGTH] + b".sav", kept[1])


KEPT_BASE_LENGTH = len(b"Rating-20240501T201500Z")


def civil(seconds):
    """The UTC date and time of `seconds`, from Python's own proleptic Gregorian ordinals."""
    days, rest = divmod(seconds, 86400)
    date = datetime.date.fromordinal(EPOCH + days)
    return date.year, date.month, date.day, rest // 3600, rest // 60 % 60, rest % 60


def utc_text(seconds):
    return "%04d-%02d-%02dT%02d:%02d:%02dZ" % civil(seconds)


def expected_history(copies, paths):
    """copies: (name bytes, file time, data) in the order offered, paths
    their paths as the tool names them. Returns the snapshots (name, time,
    data) in order and the skipped (path, reason)."""
    taken, skipped = [], []
    for offered, (name, file_time, data) in enumerate(copies):
        reason = reading(data)[0]
        kept = kept_name(name)
        time = kept[0] if kept else file_time
        if reason != "valid":
            skipped.append((paths[offered], reason))
        elif not FIRST <= time <= LAST:
            skipped.append((paths[offered], "time_out_of_range"))
        else:
            battles = battles_of(data)
            # Within one second the kept names first, by their number.
            order = (time, 0, name_order(name), battles, offered) if kept else \
                (time, 1, battles, name_order(name), offered)
            taken.append((order, name, time, data[:1396]))
    taken.sort(key=lambda entry: entry[0])
    # Each snapshot with whether its step is a restart: a count fell; or a
    # kept name's bytes seen before (a restored backup), unless the same
    # two snapshots made a step before, which it then is; or another name's
    # bytes seen before, after fewer battles. Another name's old bytes after
    # more battles, and the bytes just before, make no snapshot.
    snapshots, seen, steps = [], set(), {}
    for _, name, time, data in taken:
        previous = snapshots[-1][2] if snapshots else None
        if data == previous:
            continue
        if data not in seen:
            restart = previous is not None and counts_fell(previous, data)
        elif kept_name(name):
            restart = counts_fell(previous, data) or steps.get((previous, data), True)
        elif battles_of(previous) < battles_of(data):
            restart = True
        else:
            continue
        seen.add(data)
        steps[(previous, data)] = restart
        snapshots.append((name, time, data, restart))
    return snapshots, skipped


def counts_fell(before, after):
    """A total, or a shown slot's battles, wins, losses or draws, fell."""
    (old_totals, old_records, _), (new_totals, new_records, _) = fields(before), fields(after)
    if any(n < o for n, o in zip(new_totals, old_totals)):
        return True
    return any(new_records[k][f] < old_records[k][f] for k in SHOWN for f in (1, 2, 3, 4))


def shown_name(name):
    return name.decode("utf-8", errors="replace")


def csv_name(name):
    """A name a spreadsheet would take for a formula gets a leading '; a
    control character shows as '?'."""
    shown = "".join("?" if ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F else c
                    for c in shown_name(name))
    return ("'" if name[:1] in (b"=", b"+", b"-", b"@", b"\t", b"\r") else "") + shown


def csv_rows(snapshots):
    header = ["time", "file", "battles", "wins", "losses", "draws", "disconnections", "win_rate",
              "average_rating"]
    for k in SHOWN:
        header += ["%s %s" % (NAMES[k], f) for f in ("battles", "wins", "losses", "draws",
                                                       "rating")]
    rows = [header]
    for name, time, data, _ in snapshots:
        totals, records, average = fields(data)
        row = [utc_text(time), csv_name(name)] + [str(n) for n in totals]
        row += [percent(totals[1], totals[0], 2), str(average)]
        for k in SHOWN:
            rating, battles, wins, draws, losses = records[k]
            row += [str(n) for n in (battles, wins, losses, draws, rating)]
        rows.append(row)
    return rows


def json_document(snapshots, skipped):
    out = []
    for i, (name, time, data, restore) in enumerate(snapshots):
        snapshot = {"time": utc_text(time), "file": shown_name(name)}
        snapshot.update(expected_figures(data))
        previous = snapshots[i - 1][2] if i > 0 else None
        restart = restore
        snapshot["restart"] = restart
        snapshot["change"] = None if previous is None or restart else \
            expected_changes(previous, data)
        snapshot["played"] = []
        if previous is not None and not restart:
            before, after = fields(previous)[1], fields(data)[1]
            for k in SHOWN:
                if after[k][1] > before[k][1]:
                    snapshot["played"].append({"slot": k, "name": NAMES[k],
                                               "rating_change": after[k][0] - before[k][0]})
        out.append(snapshot)
    return out, sorted((shown_name(name), reason) for name, reason in skipped)


def played_image(rng, battles):
    """A sealed image of `battles` battles spread over a few shown slots."""
    words = fresh_words()
    cuts = sorted(rng.randrange(0, battles + 1) for _ in range(2))
    parts = [cuts[0], cuts[1] - cuts[0], battles - cuts[1]]
    for k, part in zip(rng.sample(SHOWN, 3), parts):
        wins = rng.randrange(0, part + 1)
        words[7 + 17 * k: 12 + 17 * k] = [rng.randrange(900, 2200), part, wins, 0, part - wins]
    words[2:7] = [battles, battles // 2, battles - battles // 2, 0, rng.randrange(0, 2)]
    if rng.random() < 0.2:
        words[2:7] = [random_word(rng) for _ in range(5)]
    return sealed(words)


def damaged(data, rng):
    data = bytearray(data)
    if rng.random() < 0.5:
        return bytes(data[:rng.randrange(0, 1396)])
    data[rng.randrange(4, 1392)] ^= 1 << rng.randrange(8)
    return bytes(data)


def kept(seconds, number=1):
    year, month, day, hour, minute, second = civil(seconds)
    stem = "Rating-%04d%02d%02dT%02d%02d%02dZ" % (year, month, day, hour, minute, second)
    return (stem + ("-%d" % number if number > 1 else "") + ".sav").encode()


def random_set(rng):
    """(name, nanosecond file time, data) of one set of copies."""
    base = rng.randrange(946684800, 2000000000)
    copies, battles, previous = [], rng.randrange(0, 50), None
    for i in range(rng.randrange(3, 14)):
        roll = rng.random()
        if previous is not None and roll < 0.15:
            data = previous  # a duplicate, somewhere else in time
        elif roll < 0.25:
            data = damaged(played_image(rng, battles), rng)
        else:
            battles = rng.randrange(0, 5) if roll < 0.3 else battles + rng.randrange(0, 4)
            data = played_image(rng, battles)
            if rng.random() < 0.3:
                data += bytes(rng.randrange(256) for _ in range(rng.randrange(1, 50)))
        previous = data if reading(data)[0] == "valid" else previous
        time_ns = (base + rng.choice([0, 1, 60, 3600 * i, 86400 * i])) * 10**9 + \
            rng.randrange(10**9)
        naming = rng.random()
        if naming < 0.4:
            name = kept(time_ns // 10**9 + rng.randrange(-5, 5), rng.choice([1, 1, 2, 3, 10]))
        elif naming < 0.5:
            name = rng.choice([b"Rating-20240230T000000Z-%d.sav", b"Rating-20240101T000000Z-1"
                               b"%d.sav", b"Rating-20240101T000000Z-0%d.sav",
                               b"rating-20240101T000000Z%d.sav"]) % i
        else:
            name = rng.choice([b"copy %d.sav", b"Backup_%d.SAV", b"r%d.Sav",
                               "控え%d.sav".encode()]) % i
        copies.append((name, time_ns, data))
    # Names are unique within a set (a copy named twice would be one file).
    unique, names = [], set()
    for name, time_ns, data in copies:
        if name not in names:
            names.add(name)
            unique.append((name, time_ns, data))
    return unique


def fixed_set(system):
    """The cases worth naming, each once."""
    rng = random.Random(7)
    first = played_image(rng, 20)
    later = played_image(rng, 23)
    restarted = played_image(rng, 2)
    t = 1714594500  # 2024-05-01T20:15:00Z
    copies = [
        (kept(t), 0, first),                                   # time from the name
        (b"evening.sav", (t + 3600) * 10**9 + 999999999, later),  # from the file time, floor
        (b"evening copy.sav", (t + 7200) * 10**9, later),     # the same bytes later: dropped
        (kept(t + 100, 2), 5 * 10**9, first),                 # the same bytes, a kept -2
        (b"Rating-20240230T000000Z.sav", (t + 60) * 10**9, damaged(first, rng)),
        (b"Rating-20240230T000001Z.sav", (t + 30) * 10**9, played_image(rng, 21)),  # looks kept
        (b"short.sav", t * 10**9, first[:100]),
        (b"restart.sav", (t + 9000) * 10**9, restarted),
        (b"same time a.sav", (t + 9000) * 10**9, played_image(rng, 2)),  # equal time, battles
        (b"same time b.sav", (t + 9000) * 10**9, played_image(rng, 5)),
        (b"comma, here.sav", (t + 9500) * 10**9, played_image(rng, 6)),
        (kept(t + 9600, 10), 0, played_image(rng, 7)),
        (kept(t + 9600, 2), 0, played_image(rng, 7)),
        (kept(t + 9600), 0, played_image(rng, 7)),
        (b"before 1970.sav", -10 * 10**9, played_image(rng, 8)),
        (b"damaged late.sav", (t + 20000) * 10**9, damaged(later, rng)),
        (kept(t + 9000), 0, played_image(rng, 9)),           # a kept name first in its second
        (b"reset.sav", (t + 30000) * 10**9, played_image(rng, 1)),
        (b"restored.sav", (t + 30100) * 10**9, later),       # a backup put back: a restart
        (b"after restore.sav", (t + 30200) * 10**9, played_image(rng, 25)),
        (b"=HYPERLINK(1).sav", (t + 9900) * 10**9, played_image(rng, 9)),  # not a formula
        (b"+cmd.sav", (t + 9910) * 10**9, played_image(rng, 10)),
    ]
    if system == "posix":
        copies.append((b'quote " here.sav', (t + 9700) * 10**9, played_image(rng, 6)))
        copies.append((b"bad \xff\xe3\x81 utf-8.sav", (t + 9800) * 10**9, played_image(rng, 6)))
        copies.append((b"\tcmd.sav", (t + 9920) * 10**9, played_image(rng, 11)))
    return copies


def parse(text):
    return json.loads(text, parse_float=str)


def main():
    system, sets, seed, command = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
    rng = random.Random(seed)
    failures = []
    expect = expecter(failures)

    all_sets = [fixed_set(system)] + [random_set(rng) for _ in range(sets)]
    for number, copies in enumerate(all_sets):
        with tempfile.TemporaryDirectory() as root:
            folder = Path(root) / "copies"
            folder.mkdir()
            # Beside the copies, which a folder's history passes over.
            (folder / "notes.txt").write_bytes(b"not a copy")
            (folder / "sub.sav").mkdir()
            (folder / ".Rating-20240501T201500Z.tmp").write_bytes(copies[0][2])
            offered = []
            for name, time_ns, data in copies:
                path = os.path.join(os.fsencode(folder), name)
                with open(path, "wb") as file:
                    file.write(data)
                os.utime(path, ns=(time_ns, time_ns))
                offered.append((name, os.stat(path).st_mtime_ns // 10**9, data))
            # A folder and one of its copies named again: the same bytes, one snapshot.
            arguments = ["copies", os.path.join("copies", os.fsdecode(copies[0][0]))]
            offered.append(offered[0])
            # A skipped copy is named by its PATH as given, joined with its
            # name when it was found in a folder.
            separator = b"\\" if system == "windows" else b"/"
            paths = [b"copies" + separator + name for name, _, _ in offered[:-1]]
            paths.append(os.fsencode(arguments[1]))
            snapshots, skipped = expected_history(offered, paths)
            code = 1 if skipped else 0

            run = subprocess.run(command + ["--history", "--csv"] + arguments, cwd=root,
                                 capture_output=True, timeout=300)
            what = "set %d --csv" % number
            expect(what + " exit", run.returncode, code)
            out = run.stdout
            expect(what + " byte order mark", out[:3], b"\xef\xbb\xbf")
            expect(what + " row ends", out.count(b"\n"), out.count(b"\r\n"))
            expect(what + " last row end", out[-2:], b"\r\n")
            rows = list(csv.reader(io.StringIO(out[3:].decode("utf-8"), newline="")))
            expect(what, rows, csv_rows(snapshots))
            expect(what + " skipped lines", len(run.stderr.splitlines()), len(skipped))

            # The default gap, one that splits at a day and at minutes.
            hours = ["4", "1.5", "0.02"][number % 3]
            gap = int(float(hours) * 3600)
            gap_option = [] if number % 3 == 0 else ["--gap", hours]
            run = subprocess.run(command + ["--history", "--sessions", "--csv"] + gap_option +
                                 arguments, cwd=root, capture_output=True, timeout=300)
            what = "set %d --sessions --csv %s" % (number, hours)
            expect(what + " exit", run.returncode, code)
            expect(what + " byte order mark", run.stdout[:3], b"\xef\xbb\xbf")
            expect(what + " row ends", run.stdout.count(b"\n"), run.stdout.count(b"\r\n"))
            rows = list(csv.reader(io.StringIO(run.stdout[3:].decode("utf-8"), newline="")))
            expect(what, rows, evening_reference.sessions_csv_rows(snapshots, gap, utc_text))

            run = subprocess.run(command + ["--history", "--json"] + gap_option + arguments,
                                 cwd=root, capture_output=True, timeout=300)
            what = "set %d --json" % number
            expect(what + " exit", run.returncode, code)
            document = parse(run.stdout)
            wanted_snapshots, wanted_skipped = json_document(snapshots, skipped)
            expect(what + " members", sorted(document),
                   ["peaks", "sessions", "skipped", "snapshots", "streaks"])
            expect(what + " snapshots", document.get("snapshots"), wanted_snapshots)
            expect(what + " sessions " + hours, document.get("sessions"),
                   evening_reference.sessions(snapshots, gap, utc_text))
            expect(what + " streaks", document.get("streaks"),
                   evening_reference.streaks(snapshots, utc_text))
            expect(what + " peaks", document.get("peaks"),
                   evening_reference.peaks(snapshots, utc_text))
            shown_skipped = sorted((s["file"], s["reason"]) for s in document.get("skipped", []))
            expect(what + " skipped", shown_skipped, wanted_skipped)
            for entry in document.get("skipped", []):
                if entry["reason"] in WORDS and entry["message"] != WORDS[entry["reason"]][0]:
                    failures.append("%s: message %r" % (what, entry))
    return told(failures, "%d sets of copies compared, " % len(all_sets), most=5)


if __name__ == "__main__":
    sys.exit(main())
