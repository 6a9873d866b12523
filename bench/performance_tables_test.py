#!/usr/bin/env python3
"""The sections of docs/performance.md made from the benchmarks' kept output:
the window's from summarize.py's own lines, the others from lines in the
shape their benchmarks print; rows left out for parts not run, an output
without figures refused, and the document's check of what is written.
Plain unittest; nothing is started or timed.

Usage: performance_tables_test.py
"""

import os
import sys
import tempfile
import types
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import performance_tables  # noqa: E402  (found through the line above)
import summarize  # noqa: E402

FACTS = """date: 2026-12-22 10:15 UTC
wine: wine-8.0 (Debian 8.0~repack-4)
mingw: 12-posix
g++: 12.2.0
cores: 15
load average: 0.42
browser: Chromium 156.0.8078.159 built on Debian GNU/Linux 12 (bookworm)

"""

CORE = """core (load_rating_image + build_report into a string) against its read floor (open, read 1396 bytes, close): ratio 3.52
  the parts against the same floor: load_rating_image 1.90, build_report 1.61
rating_check_value: 2.61 ns per byte
history of 10000 snapshots, per snapshot: offered and ordered 1412 ns, its step 35 ns, its CSV row 290 ns; storage 296 bytes per snapshot and its kept name
"""

HISTORY = """--history --csv of 10,000 files: 199.0 ms (median of 31); --check of the same files in one run: 150.3 ms
  ratio per round: median 1.44 (interquartile range 1.23-1.55); goal <= 1.5
--history --csv of 100,000 files natively (64-bit): peak resident 47.2 MiB, 100000 rows, exit 0, 2.2 s
--history --csv of 100,000 files the 32-bit Windows build under Wine: peak resident 60.1 MiB, 100000 rows, exit 0, 16.8 s
--watch of an unchanging file natively, interval 1 s: 0.000 s of CPU in 60 s (0.000 %)
--watch of an unchanging file natively, interval 0.05 s: 0.080 s of CPU in 60 s (0.133 %)
--watch of an unchanging file under Wine, interval 1 s: 0.020 s of CPU in 60 s (0.033 %) (and 0.210 s of its Wine server's)
--watch of an unchanging file under Wine, interval 0.05 s: 0.390 s of CPU in 60 s (0.650 %) (and 0.480 s of its Wine server's)
under Wine, a writer saving every 100 ms (unshared, retrying), 1000 saves in 112 s, beside --watch --interval 0.05: opens refused 4 (0.4 % of saves); saves the watch reported 962
under Wine, a writer saving every 100 ms (unshared, retrying), 1000 saves in 111 s, beside --watch --interval 1: opens refused 9 (0.9 % of saves); saves the watch reported 1
"""

PAGE_CALLS = """calls into the module: start-up 47, 1 of them for the words (goal 1)
  from the choice of 2 snapshots to the history drawn: 12
  from the choice of 3 snapshots to the history drawn: 14
  from the choice of 12 snapshots to the history drawn: 32
  each further snapshot: 2.0 (goal at most 100 for two, at most 3 for each further)
3000 files through the folder chooser, 2 rounds:
  event to history drawn 2500 ms; longest task after the event 80 ms (goal at most 100); the browser's task holding the event 300 ms, 20 ms of it after the event
  event to history drawn 2400 ms; longest task after the event 120 ms (goal at most 100); the browser's task holding the event 280 ms, 25 ms of it after the event
"""

PAGE_RATIO = """10000 snapshot files, 7 rounds
page, chosen to history drawn: median 8.550 s (8.500, 8.550, 8.600)
reading alone:                 median 7.250 s (7.200, 7.250, 7.300)
ratio: median 1.16, from 1.10 to 1.29 (goal at most 1.5)
"""


def window_output(sizes, rounds):
    """What scripts/bench.sh keeps for the window: summarize.py's own lines,
    for executables of those sizes without resources (read through a stand-in
    for the executable reader) and those start-up rounds."""
    with tempfile.TemporaryDirectory() as folder:
        paths = {}
        for name, size in sizes.items():
            paths[name] = os.path.join(folder, name)
            with open(paths[name], "wb") as f:
                f.write(b"\0" * size)
        starts = os.path.join(folder, "starts.txt")
        with open(starts, "w", encoding="utf-8") as f:
            for number, times in enumerate(rounds, 1):
                for role, ms in times.items():
                    f.write(f"start {number} {role} {ms} 1000\n")
        reader = summarize.pe_image
        summarize.pe_image = types.SimpleNamespace(size_without_resources=len,
                                                   imports=lambda data: [])
        try:
            lines = summarize.footprint(paths) + summarize.startup(summarize.read_starts(starts))
        finally:
            summarize.pe_image = reader
    return FACTS + "== the program against the least dialog programs\n" + "\n".join(lines) + "\n"


SIZES = {"program": 9216, "least dialog": 14336, "least dialog without the C runtime": 2560,
         "same-text floor": 9000}


def table_of(text):
    """{measure: (figure, goal)} of a section's table."""
    rows = [line.split(" | ") for line in text.splitlines() if line.startswith("| ")][2:]
    return {row[0][2:]: (row[1], row[2][:-2]) for row in rows}


class Window(unittest.TestCase):
    def test_from_the_summarys_own_lines(self):
        rounds = [{"program": program, "empty": 100, "same_text": 100, "same_text_again": again}
                  for program, again in ((101, 98), (102, 98), (103, 98))]
        text = performance_tables.section_text("window", window_output(SIZES, rounds))
        self.assertTrue(text.startswith(
            "Measured on 2026-12-22 by `scripts/bench.sh` (its `build/bench/summary.txt`): Wine 8.0,"
            " MinGW-w64 GCC 12, 3 rounds, 15 cores, load average 0.42 at the start.\n\n"), text)
        table = table_of(text)
        self.assertEqual(list(table.values()), [
            ("0.643", "≤ 0.65: holds"),
            ("3.60", "—"),
            ("1.020", "—"),
            # Within the error of the floor against itself (1.02).
            ("1.020", "≤ 1.00 within 0.020: holds"),
            ("1.020", "—"),
            ("1.00", "—"),
        ])
        self.assertIn("size without resources against the least dialog (9,216 B against 14,336 B)",
                      table)
        self.assertIn("the same-text floor against itself (interquartile range 1.02–1.02): the "
                      "benchmark's own error 0.020", table)

    def test_the_goals_verdicts_follow_the_figures(self):
        rounds = [{"program": 105, "empty": 100, "same_text": 100, "same_text_again": 100}] * 3
        table = table_of(performance_tables.section_text(
            "window", window_output(dict(SIZES, program=9728), rounds)))
        self.assertEqual([goal for _, goal in table.values() if goal != "—"],
                         ["≤ 0.65: misses", "≤ 1.00 within 0.000: misses"])


class Sections(unittest.TestCase):
    def test_the_figures_each_section_shows(self):
        cases = [
            # section, output, measure (its start), figure, goal
            ("core", CORE, "the core natively", "3.52", "—"),
            ("core", CORE, "its two parts", "1.90; 1.61", "—"),
            ("core", CORE, "the check value", "2.61 ns", "—"),
            ("core", CORE, "a history of 10,000 snapshots", "1,412 ns; 35 ns; 290 ns", "—"),
            ("history", HISTORY, "`--history --csv` of 10,000 snapshot files",
             "1.44 (199 ms against 150 ms)", "≤ 1.5: holds"),
            ("history", HISTORY, "peak resident memory", "47 MiB natively (2.2 s); 60 MiB for the "
             "32-bit build under Wine, Wine's own included (16.8 s)", "fits a 32-bit process: holds"),
            ("history", HISTORY, "CPU of `--watch`", "natively 0.00 s at the default interval, 0.08 s"
             " at 0.05 s; under Wine 0.02 s and 0.39 s (and 0.21 s and 0.48 s of the Wine server's)",
             "—"),
            ("history", HISTORY, "under Wine, a writer", "4 opens refused (0.4 %); 962 of the saves"
             " reported", "—"),
            ("page", PAGE_RATIO, "the page given 10,000", "1.16 (8.55 s against 7.25 s, medians)",
             "≤ 1.5: holds"),
            ("page", PAGE_CALLS, "calls into the page's module", "47 (1)", "the words in one call: holds"),
            ("page", PAGE_CALLS, "calls from the choice of 2, 3 and 12", "12, 14 and 32",
             "≤ 100 for two: holds"),
            ("page", PAGE_CALLS, "calls for each further", "2.0", "≤ 3: holds"),
            ("page", PAGE_CALLS, "the page's longest task", "120 ms", "≤ 100 ms: misses"),
            ("page", PAGE_CALLS, "the browser's own task", "300 ms, 20 ms of it after the event", "—"),
        ]
        for section, output, measure, figure, goal in cases:
            with self.subTest(f"{section}: {measure}"):
                table = table_of(performance_tables.section_text(section, FACTS + output))
                found = [row for name, row in table.items() if name.startswith(measure)]
                self.assertEqual(found, [(figure, goal)])

    def test_each_section_names_what_its_figures_depend_on(self):
        cases = [
            ("core", CORE, "g++ 12.2.0, 15 cores"),
            ("history", HISTORY, "Wine 8.0, MinGW-w64 GCC 12, g++ 12.2.0, 31 rounds, 15 cores"),
            ("page", PAGE_RATIO, "Chromium 156.0.8078.159, 7 rounds, 15 cores"),
        ]
        for section, output, facts in cases:
            with self.subTest(section):
                text = performance_tables.section_text(section, FACTS + output)
                self.assertIn(": %s, load average 0.42 at the start.\n" % facts, text.split("\n")[0]
                              + "\n")
        noted = FACTS.replace("\n\n", "\nnote: while other builds shared the machine\n\n")
        self.assertIn("at the start, while other builds shared the machine.\n",
                      performance_tables.section_text("core", noted + CORE))

    def test_a_part_not_run_leaves_its_rows_out(self):
        ratio_only = HISTORY.split("\n--history --csv of 100,000")[0]
        self.assertEqual(len(table_of(performance_tables.section_text("history",
                                                                      FACTS + ratio_only))), 1)
        self.assertEqual(len(table_of(performance_tables.section_text("page", FACTS + PAGE_RATIO))),
                         1)
        self.assertEqual(len(table_of(performance_tables.section_text("page", FACTS + PAGE_CALLS
                                                                      + PAGE_RATIO))), 6)

    def test_an_output_without_figures_or_a_date_is_refused(self):
        cases = [
            ("window", FACTS + CORE, "the core's output has none of the window's figures"),
            ("history", FACTS + "failed (1): quillmere-report --check\n", "a failed run"),
            ("core", CORE, "no facts: no date"),
        ]
        for section, output, why in cases:
            with self.subTest(why):
                with self.assertRaises(performance_tables.NoFigures):
                    performance_tables.section_text(section, output)


def document(sections):
    """A document with each section's block holding what section_text writes."""
    parts = ["# Performance\n\nProse.\n\n"]
    for section, output in sections.items():
        script = performance_tables.SECTIONS[section][0]
        parts.append("<!-- performance %s: written by %s -->\n%s<!-- end of performance %s -->\n\n"
                     % (section, script, performance_tables.section_text(section, output), section))
    return "".join(parts)


OUTPUTS = {"window": window_output(SIZES, [{"program": 101, "empty": 100, "same_text": 100,
                                             "same_text_again": 100}]),
           "core": FACTS + CORE, "history": FACTS + HISTORY, "page": FACTS + PAGE_RATIO}


class Check(unittest.TestCase):
    def test_what_is_written_passes(self):
        self.assertEqual(performance_tables.check_document(document(OUTPUTS)), [])

    def test_what_it_finds(self):
        doc = document(OUTPUTS)
        cases = [
            # document, the problem's start: why
            (document({k: v for k, v in OUTPUTS.items() if k != "page"}), "page: 0 lines",
             "a section missing"),
            (doc + "<!-- end of performance core -->\n", "core: 1 lines", "a marker doubled"),
            (doc.replace("| ≤ 1.5: holds |", "| ≤ 1.5 |"), "history: a row", "a goal without a verdict"),
            (doc.replace("`scripts/bench-history.sh` (its", "`scripts/bench.sh` (its"),
             "history: not dated", "a section naming another script"),
            (doc.replace("Measured on 2026-12-22 by `scripts/bench.sh`",
                         "Measured on 22 December by `scripts/bench.sh`", 1),
             "window: not dated", "a date not in the form written"),
            (doc.replace("| measure | figure | goal |\n| --- | --- | --- |\n| the core", "| the core"),
             "core: no table", "a table without its head"),
        ]
        for text, problem, why in cases:
            with self.subTest(why):
                problems = performance_tables.check_document(text)
                self.assertTrue(any(p.startswith(problem) for p in problems), problems)

    def test_writing_a_section_keeps_the_rest_and_refuses_an_empty_run(self):
        with tempfile.TemporaryDirectory() as folder:
            doc_path, output_path = os.path.join(folder, "doc.md"), os.path.join(folder, "out.txt")
            doc = document(OUTPUTS)
            with open(doc_path, "w", encoding="utf-8") as f:
                f.write(doc)
            with open(output_path, "w", encoding="utf-8") as f:
                f.write(FACTS.replace("2026-12-22", "2026-12-27") + "failed\n")
            self.assertEqual(performance_tables.main(["", "core", output_path, doc_path]), 1)
            with open(doc_path, encoding="utf-8") as f:
                self.assertEqual(f.read(), doc)
            with open(output_path, "a", encoding="utf-8") as f:
                f.write(CORE.replace("ratio 3.52", "ratio 3.80"))
            self.assertEqual(performance_tables.main(["", "core", output_path, doc_path]), 0)
            with open(doc_path, encoding="utf-8") as f:
                written = f.read()
        start, end = performance_tables.doc_block.block_span(doc, "performance core")
        self.assertEqual(written, doc[:start] + doc[start:end].replace("2026-12-22", "2026-12-27")
                         .replace("| 3.52 |", "| 3.80 |") + doc[end:])


if __name__ == "__main__":
    unittest.main()
