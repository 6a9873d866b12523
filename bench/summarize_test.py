#!/usr/bin/env python3
"""The benchmark summary's arithmetic on small made-up measurements: ratios
taken within rounds, the quantiles, the benchmark's own error and the goal's
verdict. Plain unittest; nothing is started or timed.

Usage: summarize_test.py
"""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import summarize  # noqa: E402  (found through the line above)


def starts_file(rounds):
    """A measurement file: rounds as [{role: milliseconds}], peak 1000 KiB."""
    f = tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False)
    with f:
        f.write("lines the driver does not print are skipped\n")
        for number, times in enumerate(rounds, 1):
            for role, ms in times.items():
                f.write(f"start {number} {role} {ms} 1000\n")
    return f.name


def summary_of(rounds):
    path = starts_file(rounds)
    try:
        return "\n".join(summarize.startup(summarize.read_starts(path)))
    finally:
        os.unlink(path)


def line_of(text, label):
    return next(line for line in text.splitlines() if label in line)


def round_of(program, empty, same_text, again):
    return {"program": program, "empty": empty, "same_text": same_text,
            "same_text_again": again}


class Quantiles(unittest.TestCase):
    def test_interpolates_between_ranks(self):
        cases = [
            # values, q, expected: why
            ([3, 1, 4, 2], 0.5, 2.5, "even count: between the middle two, sorted first"),
            ([1, 2, 3, 4], 0.25, 1.75, "a quarter of the way from rank 1 to rank 2"),
            ([1, 2, 3, 4, 100], 0.5, 3, "odd count: the middle value, whatever the outlier"),
            ([7], 0.75, 7, "one value is every quantile"),
        ]
        for values, q, expected, why in cases:
            with self.subTest(why):
                self.assertAlmostEqual(summarize.quantile(values, q), expected)


class StartUp(unittest.TestCase):
    def test_ratios_are_taken_within_rounds(self):
        # The machine's load changes from round to round: the ratios within
        # rounds are 1.1, 1.0 and 1.2, while the medians of the times (500
        # against 500) or starts of different rounds would say otherwise.
        rounds = [round_of(program, floor, floor, floor)
                  for program, floor in ((110, 100), (500, 500), (1080, 900))]
        text = summary_of(rounds)
        self.assertIn(" 1.100  1.050 .. 1.150", line_of(text, "against the empty"))
        self.assertIn(" 1.100  1.050 .. 1.150", line_of(text, "against the same-text"))
        self.assertIn(" 1.000  1.000 .. 1.000", line_of(text, "against itself"))

    def test_a_round_missing_a_start_is_left_out(self):
        rounds = [round_of(110, 100, 100, 100), round_of(110, 100, 100, 100),
                  {"program": 500, "empty": 100, "same_text": 100}]
        self.assertIn("2 rounds", summary_of(rounds))
        self.assertIn(" 1.100 ", line_of(summary_of(rounds), "against the empty"))

    def test_goal_holds_within_the_benchmarks_own_error(self):
        # The program against the floor is program / 100; the floor against
        # itself 1.02 or 0.98 means an error of about 0.02 (with no spread,
        # the standard error adds nothing).
        cases = [
            # program, floor, floor again, verdict: why
            (100, 100, 100, "holds", "at the bound with no error"),
            (101, 100, 100, "misses", "past the bound with no error"),
            (101.5, 100, 102, "holds", "past the bound, within the error"),
            (101.5, 102, 100, "holds", "the error counts either way from 1"),
            (102.5, 100, 102, "misses", "past the bound and the error"),
        ]
        for program, floor, again, expected, why in cases:
            with self.subTest(why):
                rounds = [round_of(program * floor / 100, 100, floor, again)] * 3
                line = line_of(summary_of(rounds), "against the same-text")
                self.assertTrue(line.endswith(f": {expected}]"), f"{why}: {line}")

    def test_spread_of_the_floor_widens_the_error(self):
        self_ratios = [0.9, 0.95, 1.0, 1.05, 1.1]
        # IQR 0.1 over 5 ratios: 1.2533 * 0.1 / 1.349 / sqrt(5).
        self.assertAlmostEqual(summarize.own_error(self_ratios), 0.04155, places=4)
        self.assertAlmostEqual(summarize.own_error([1.03] * 4), 0.03)


if __name__ == "__main__":
    unittest.main()
