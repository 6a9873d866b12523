#!/usr/bin/env python3
"""Runs the report tool over seeded random files, valid and broken in every
way, and compares its check, its JSON (parsed back) and its text with an
independent reading of the same bytes (report_reference.py's report, Python
integers, Python's own code page 932 codec).

    report_tool_reference.py COUNT SEED LINE_END COMMAND...

LINE_END is lf or crlf, the tool's line end on its system; COMMAND runs the
tool (under an emulator where needed). Files are passed by name, relative to
the working folder the tool runs in. A few files are run alone in each form;
every file is run again with others, several to a run, as a folder of copies
is checked; each pair of --since runs alone, as the tool takes one pair."""
import json
import os
import random
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from report_reference import (HIDDEN, NAMES, average_rating, check_value, percent,  # noqa: E402
                              random_word, report, sealed)

WORDS = {  # reason: English words and the names of its two figures
    "short_file": ("the file is shorter than 1396 bytes", "length", "needed"),
    "wrong_size_word": ("the size word is wrong", "found", "expected"),
    "byte_sum_mismatch": ("the byte sum does not match", "stored", "computed"),
    "check_value_mismatch": ("the check value does not match", "stored", "computed"),
}


def reading(data):
    """(reason, found, expected) as the loader checks, in its order."""
    if len(data) < 1396:
        return "short_file", len(data), 1396
    size = struct.unpack_from("<i", data, 0)[0]
    if size != 1396:
        return "wrong_size_word", size, 1396
    stored_sum, stored_check = struct.unpack_from("<II", data, 1388)
    if stored_sum != sum(data[:1388]):
        return "byte_sum_mismatch", stored_sum, sum(data[:1388])
    if stored_check != check_value(data):
        return "check_value_mismatch", stored_check, check_value(data)
    return "valid", 0, 0


def default_image():
    data = bytearray(1396)
    for k in range(20):
        struct.pack_into("<i", data, 28 + 68 * k, 1500)
    return bytes(data)


def shown_image(data):
    return data[:1396] if reading(data)[0] == "valid" else default_image()


def fields(image):
    words = struct.unpack("<349i", image)
    records = [words[7 + 17 * k: 12 + 17 * k] for k in range(20)]  # rating battles wins draws losses
    return words[2:7], records, average_rating(records)


def expected_figures(data):
    reason, found, expected = reading(data)
    totals, records, average = fields(shown_image(data))
    out = {"valid": reason == "valid", "reason": reason,
           "message": WORDS[reason][0] if reason in WORDS else "valid"}
    if reason != "valid":
        out.update(found=found, expected=expected)
    out.update(zip(["total_battles", "total_wins", "total_losses", "total_draws",
                    "total_disconnects"], totals))
    out["win_rate"] = {"percent": percent(totals[1], totals[0], 2), "numerator": totals[1],
                       "total_battles": totals[0]}
    out["average_rating"] = average
    out["average_rating_text"] = str(average)
    out["slots"] = []
    for k, name in enumerate(NAMES):
        if k in HIDDEN:
            continue
        rating, battles, wins, draws, losses = records[k]
        out["slots"].append({"slot": k, "name": name, "battles": battles, "wins": wins,
                             "losses": losses, "draws": draws, "rating": rating,
                             "share": {"percent": percent(battles, totals[0], 1),
                                       "numerator": battles, "total_battles": totals[0]}})
    return out


def check_line(data):
    reason, found, expected = reading(data)
    if reason == "valid":
        return "valid"
    text, found_name, expected_name = WORDS[reason]
    return "%s: %s (%s %d, %s %d)" % (reason, text, found_name, found, expected_name, expected)


def expected_changes(before, after):
    old_totals, old_records, old_average = fields(before)
    new_totals, new_records, new_average = fields(after)
    out = {"changed": False}
    names = ["total_battles", "total_wins", "total_losses", "total_draws", "total_disconnects"]
    for name, old, new in zip(names, old_totals, new_totals):
        out[name] = new - old
    out["average_rating"] = new_average - old_average
    out["average_rating_text"] = str(new_average - old_average)
    out["slots"] = []
    for k, name in enumerate(NAMES):
        if k in HIDDEN:
            continue
        (old_rating, *old_counts), (new_rating, *new_counts) = old_records[k], new_records[k]
        battles, wins, draws, losses = [n - o for n, o in zip(new_counts, old_counts)]
        if any((battles, wins, draws, losses, new_rating - old_rating)):
            out["slots"].append({"slot": k, "name": name, "battles": battles, "wins": wins,
                                 "losses": losses, "draws": draws,
                                 "rating": new_rating - old_rating})
    out["changed"] = any(out[n] for n in names) or out["average_rating"] != 0 or bool(out["slots"])
    return out


def files(count, rng):
    """(name, bytes) of every kind: valid, longer, short, wrong size word,
    byte sum, check value, the published CRC-32 and random bytes."""
    out = []
    for i in range(count):
        words = [random_word(rng) for _ in range(347)]
        if rng.random() < 0.2:
            words[2] = 0
        data = bytearray(sealed(words))
        kind = i % 8
        if kind == 1:
            data += bytes(rng.randrange(256) for _ in range(rng.randrange(1, 3000)))
        elif kind == 2:
            data = data[:rng.randrange(0, 1396)]
        elif kind == 3:
            struct.pack_into("<i", data, 0, rng.choice([0, 1395, 1397, -1, random_word(rng)]) or 7)
            struct.pack_into("<I", data, 1388, sum(data[:1388]))
            struct.pack_into("<I", data, 1392, check_value(data))
        elif kind == 4:
            at = rng.randrange(4, 1388)
            data[at] ^= 1 << rng.randrange(8)
        elif kind == 5:
            data[1392 + rng.randrange(4)] ^= 1 << rng.randrange(8)
        elif kind == 6:
            data = bytearray(rng.randrange(256) for _ in range(1396))
        out.append(("file%03d.sav" % i, bytes(data)))
    return out


def wrapped(value):
    return (value + 2**31) % 2**32 - 2**31


def parse(text):
    # Rates stay text, so they are compared digit for digit; integers stay exact.
    return json.loads(text, parse_float=str)


def exit_and_text(run):
    return run.returncode, run.stdout.decode()


def exit_and_json(run):
    return run.returncode, parse(run.stdout)


def exit_and_json_lines(run):
    return run.returncode, [parse(line) for line in run.stdout.splitlines()]


def exit_code(run):
    return run.returncode


def json_only(run):
    return parse(run.stdout)


SINGLE = 16  # files also run alone: two of each kind files() makes
BATCH = 25  # files in each run of several


def main():
    count, seed, line_end, command = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4:]
    newline = "\r\n" if line_end == "crlf" else "\n"
    rng = random.Random(seed)
    # Runs of the tool, each as its arguments and what it must show:
    # (what, the part of the run compared, expected). The runs of one job
    # follow each other, jobs run side by side (a Windows program's start
    # under Wine costs ten native ones); no two jobs open the same file, as
    # the tool's open shares it with no one.
    jobs = []

    with tempfile.TemporaryDirectory() as folder:
        cases = files(count, rng)
        for name, data in cases:
            (Path(folder) / name).write_bytes(data)
        def expected(data):
            figures = expected_figures(data)
            wanted = {key: value for key, value in figures.items()
                      if key in ("valid", "reason", "message", "found", "expected")}
            text = report(shown_image(data)).decode("cp932").replace("\r\n", newline)
            return (0 if reading(data)[0] == "valid" else 1), figures, wanted, text

        # One file at a time, two of each kind: the forms a single file gets.
        for name, data in cases[:SINGLE]:
            code, figures, wanted, text = expected(data)
            jobs.append([
                (["--check", name],
                 [(name + " --check", exit_and_text, (code, check_line(data) + newline))]),
                (["--json", name], [(name + " --json exit", exit_code, code),
                                    (name + " --json", json_only, figures)]),
                (["--check", "--json", name], [(name + " --check --json", json_only, wanted)]),
                ([name], [(name + " text", exit_and_text, (code, text))]),
            ])
        # Every file again in runs of several (a Windows program's start
        # under Wine is what this test would otherwise spend its time on):
        # each named in its line, object or heading, in order.
        for at in range(0, len(cases), BATCH):
            batch = cases[at:at + BATCH]
            names = [name for name, _ in batch]
            shown = [(name,) + expected(data) for name, data in batch]
            code = max(code for _, code, _, _, _ in shown)
            what = "%s ... %s" % (names[0], names[-1])
            jobs.append([
                (["--check", *names],
                 [(what + " --check", exit_and_text,
                   (code, "".join("%s: %s%s" % (name, check_line(data), newline)
                                  for name, data in batch)))]),
                (["--json", *names],
                 [(what + " --json", exit_and_json_lines,
                   (code, [dict(file=name, **figures) for name, _, figures, _, _ in shown]))]),
                (["--check", "--json", *names],
                 [(what + " --check --json", exit_and_json_lines,
                   (code, [dict(file=name, **wanted) for name, _, _, wanted, _ in shown]))]),
                (names,
                 [(what + " text", exit_and_text,
                   (code, newline.join("==> %s <==%s%s" % (name, newline, text)
                                       for name, _, _, _, text in shown)))]),
            ])
        # Pairs: a later copy with a few slots played, and two unrelated
        # files; each pair in files of its own.
        valid = [(name, data) for name, data in cases if reading(data)[0] == "valid"]
        for i, (name, data) in enumerate(valid):
            words = list(struct.unpack("<349i", data[:1396]))
            for _ in range(rng.randrange(0, 4)):
                k = rng.randrange(13)
                for f in range(5):
                    words[7 + 17 * k + f] = wrapped(words[7 + 17 * k + f] + rng.randrange(-3, 30))
            words[2] = wrapped(words[2] + rng.randrange(0, 40))
            later = sealed(words[:347])
            pairs = [(name, data, later), (valid[i - 1][0], valid[i - 1][1], data)]
            for j, (older, older_bytes, newer) in enumerate(pairs):
                older_copy, newer_copy = "older%03d-%d.sav" % (i, j), "newer%03d-%d.sav" % (i, j)
                (Path(folder) / older_copy).write_bytes(older_bytes)
                (Path(folder) / newer_copy).write_bytes(newer)
                jobs.append([(["--since", older_copy, "--json", newer_copy],
                              [(older + " --since", exit_and_json,
                                (0, expected_changes(older_bytes[:1396], newer[:1396])))])])

        def run(job):
            return [subprocess.run(command + arguments, cwd=folder, capture_output=True,
                                   timeout=120) for arguments, _ in job]

        failures = []
        with ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
            for job, shown_runs in zip(jobs, pool.map(run, jobs)):
                for (_, expectations), shown in zip(job, shown_runs):
                    for what, part, wanted in expectations:
                        try:
                            got = part(shown)
                        except ValueError:  # not JSON, or not UTF-8
                            got = ("unreadable", shown.returncode, shown.stdout, shown.stderr)
                        if got != wanted:
                            failures.append("%s:\n shown:    %r\n expected: %r"
                                            % (what, got, wanted))
    for failure in failures[:5]:
        print(failure)
    print("%d files compared, %d differences" % (count, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
