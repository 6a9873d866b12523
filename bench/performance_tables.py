#!/usr/bin/env python3
"""Turns a benchmark's kept output into its section of docs/performance.md:
the day of the run and the facts of the machine that its output names, then
a table of the figures with their goals and whether each holds. The
benchmark scripts call it at their end; the prose around the sections is
written by hand.

A kept output starts with "name: value" lines (scripts/bench-facts.sh
writes them: the date, Wine, the compilers, the browser, the cores, the
load average at the start and a note on the run), then what the benchmark
printed. A figure the output lacks (a part not run) leaves its row out; an
output with none of its section's figures is refused, so a failed run
never empties a section.

%s
SECTION is window, core (both from scripts/bench.sh), history
(scripts/bench-history.sh) or page (scripts/bench-page.sh).
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import doc_block  # noqa: E402  (found through the line above)

USAGE = """\
    performance_tables.py SECTION OUTPUT          print the section's text
    performance_tables.py SECTION OUTPUT DOC      write it into DOC's block
    performance_tables.py --check DOC             every section in DOC once,
                                                  each in the form written here
"""
__doc__ = __doc__ % USAGE

NUMBER = r"(-?[\d,]+(?:\.\d+)?)"
NO_GOAL = "—"


class NoFigures(Exception):
    pass


def number(text):
    return float(text.replace(",", ""))


def find(pattern, text):
    """The numbers of pattern's first match in text (NUMBER groups), or None."""
    match = re.search(pattern.replace("{N}", NUMBER), text, re.M)
    return [number(group) for group in match.groups()] if match else None


def verdict(holds):
    return "holds" if holds else "misses"


def between(low, high):
    return "%.2f–%.2f" % (low, high)


def window(text):
    """The program against the least dialogs: summarize.py's lines."""
    rows = []
    sizes = {name: find(r"^  %s +{N} B" % name, text)
             for name in ("program", "least dialog", "least dialog without the C runtime")}
    size = find(r"program against the default least dialog: {N} \[goal <= {N}: ", text)
    if size and sizes["program"] and sizes["least dialog"]:
        rows.append(("size without resources against the least dialog (%s B against %s B)"
                     % ("{:,.0f}".format(*sizes["program"]),
                        "{:,.0f}".format(*sizes["least dialog"])),
                     "%.3f" % size[0], "≤ %.2f: %s" % (size[1], verdict(size[0] <= size[1]))))
    no_crt = find(r"program against the least dialog without the C runtime: {N}", text)
    if no_crt and sizes["least dialog without the C runtime"]:
        rows.append(("size without resources against the least dialog without the C runtime "
                     "(%s B)" % "{:,.0f}".format(*sizes["least dialog without the C runtime"]),
                     "%.2f" % no_crt[0], NO_GOAL))
    ranges = r" +{N} +{N} \.\. {N}"
    empty = find(r"^  program against the empty least dialog" + ranges, text)
    floor = find(r"^  program against the same-text floor" + ranges
                 + r" \[goal <= {N} within the benchmark's own error {N}: ", text)
    itself = find(r"^  same-text floor against itself" + ranges, text)
    if empty:
        rows.append(("start-up against the empty least dialog (median; interquartile range %s)"
                     % between(*empty[1:]), "%.3f" % empty[0], NO_GOAL))
    if floor:
        median, low, high, goal, error = floor
        rows.append(("start-up against the same-text floor (interquartile range %s)"
                     % between(low, high), "%.3f" % median,
                     "≤ %.2f within %.3f: %s" % (goal, error, verdict(median <= goal + error))))
        if itself:
            rows.append(("the same-text floor against itself (interquartile range %s): the "
                         "benchmark's own error %.3f" % (between(*itself[1:]), error),
                         "%.3f" % itself[0], NO_GOAL))
    memory = find(r"^peak working set once the window shows, program against the empty least "
                  r"dialog {N}", text)
    if memory:
        rows.append(("peak working set once the window shows, against the empty least dialog",
                     "%.2f" % memory[0], NO_GOAL))
    rounds = find(r"^start-up under Wine .*?, {N} rounds", text)
    return (["%.0f rounds" % rounds[0]] if rounds else []), rows


def core(text):
    """The core natively: quillmere_core_benchmark's lines after its table."""
    rows = []
    ratio = find(r"against its read floor .*: ratio {N}$", text)
    if ratio:
        rows.append(("the core natively (load and validate the file, build the report) against "
                     "opening, reading 1396 bytes of and closing the same file",
                     "%.2f" % ratio[0], NO_GOAL))
    parts = find(r"the parts against the same floor: load_rating_image {N}, build_report {N}$",
                 text)
    if parts:
        rows.append(("its two parts against the same floor: loading and validating the file; "
                     "building the report", "%.2f; %.2f" % tuple(parts), NO_GOAL))
    check = find(r"^rating_check_value: {N} ns per byte", text)
    if check:
        rows.append(("the check value, per byte", "%.2f ns" % check[0], NO_GOAL))
    history = find(r"^history of {N} snapshots, per snapshot: offered and ordered {N} ns, its step"
                   r" {N} ns, its CSV row {N} ns; storage {N} bytes", text)
    if history:
        count, offered, step, row, storage = history
        rows.append(("a history of %s snapshots in the core, per snapshot: offered and ordered; "
                     "its step; its CSV row" % "{:,.0f}".format(count),
                     "; ".join("{:,.0f} ns".format(ns) for ns in (offered, step, row)), NO_GOAL))
        rows.append(("a history's storage per snapshot and its kept name",
                     "{:,.0f} B".format(storage), NO_GOAL))
    return [], rows


def history(text):
    """The report tool over time: history_bench.py's lines."""
    rows = []
    times = find(r"^--history --csv of {N} files: {N} ms \(median of {N}\); --check of the same "
                 r"files in one run: {N} ms", text)
    ratio = find(r"^  ratio per round: median {N} \(interquartile range {N}-{N}\); goal <= {N}",
                 text)
    facts = []
    if times and ratio:
        count, csv, rounds, check = times
        median, low, high, goal = ratio
        facts.append("%.0f rounds" % rounds)
        rows.append(("`--history --csv` of %s snapshot files against `--check` of the same files "
                     "in one run (median of %.0f rounds that alternate the two; interquartile "
                     "range %s)" % ("{:,.0f}".format(count), rounds, between(low, high)),
                     "%.2f (%.0f ms against %.0f ms)" % (median, csv, check),
                     "≤ %g: %s" % (goal, verdict(median <= goal))))
    peak = r"^--history --csv of {N} files %s: peak resident {N} MiB, {N} rows, exit {N}, {N} s"
    native = find(peak % r"natively \(64-bit\)", text)
    wine = find(peak % "the 32-bit Windows build under Wine", text)
    if native and wine:
        # The whole history written in under 2 GiB, a 32-bit process's room.
        fits = wine[2] == wine[0] and wine[1] < 2048
        rows.append(("peak resident memory of `--history --csv` of %s snapshot files"
                     % "{:,.0f}".format(wine[0]),
                     "%.0f MiB natively (%.1f s); %.0f MiB for the 32-bit build under Wine, Wine's "
                     "own included (%.1f s)" % (native[1], native[4], wine[1], wine[4]),
                     "fits a 32-bit process: %s" % verdict(fits)))
    def idle(where, interval, server=""):
        return find(r"^--watch of an unchanging file " + where + ", interval " + interval
                    + r" s: {N} s of CPU in {N} s \({N} %\)" + server, text)
    native = [idle("natively", interval) for interval in ("1", r"0\.05")]
    wine = [idle("under Wine", interval, r" \(and {N} s of its Wine server's\)")
            for interval in ("1", r"0\.05")]
    if all(native) and all(wine):
        seconds = native[0][1]
        rows.append(("CPU of `--watch` of an unchanging file over %s"
                     % ("a minute" if seconds == 60 else "%.0f s" % seconds),
                     "natively %.2f s at the default interval, %.2f s at 0.05 s; under Wine %.2f s"
                     " and %.2f s (and %.2f s and %.2f s of the Wine server's)"
                     % (native[0][0], native[1][0], wine[0][0], wine[1][0], wine[0][3],
                        wine[1][3]), NO_GOAL))
    refused = find(r"^under Wine, a writer saving every 100 ms \(unshared, retrying\), {N} saves in"
                   r" {N} s, beside --watch --interval 0\.05: opens refused {N} \({N} % of saves\);"
                   r" saves the watch reported {N}", text)
    if refused:
        saves, _, count, share, reported = refused
        rows.append(("under Wine, a writer saving every 100 ms beside `--watch --interval 0.05` "
                     "(opening unshared as the game does, trying a refused open again a "
                     "millisecond later), %s saves" % "{:,.0f}".format(saves),
                     "%.0f opens refused (%.1f %%); %.0f of the saves reported"
                     % (count, share, reported), NO_GOAL))
    return facts, rows


def page(text):
    """The browser page: tests/web/page_bench.py's lines."""
    rows = []
    facts = []
    size = find(r"^{N} snapshot files, {N} rounds$", text)
    page_time = find(r"^page, chosen to history drawn: median {N} s", text)
    reading = find(r"^reading alone: +median {N} s", text)
    ratio = find(r"^ratio: median {N}, from {N} to {N} \(goal at most {N}\)", text)
    if size and page_time and reading and ratio:
        count, rounds = size
        median, low, high, goal = ratio
        facts.append("%.0f rounds" % rounds)
        rows.append(("the page given %s snapshot files through its folder chooser, from the files "
                     "chosen to the history drawn, against the browser only reading the first "
                     "1396 bytes of each of the same files, the two in turn in one headless "
                     "Chromium (each round's ratio: median, from %.2f to %.2f)"
                     % ("{:,.0f}".format(count), low, high),
                     "%.2f (%.2f s against %.2f s, medians)" % (median, page_time[0], reading[0]),
                     "≤ %g: %s" % (goal, verdict(median <= goal))))
    bytes_ = find(r"^page size: {N} bytes \(goal at most {N}, limit {N}\)$", text)
    if bytes_:
        found, goal, limit = bytes_
        rows.append(("the page as the web build writes it (`build/web/quillmere.html`), at most "
                     "%s bytes" % "{:,.0f}".format(limit), "%s bytes%s" % (
                         "{:,.0f}".format(found),
                         "" if found <= goal else " (%s over the goal)" % "{:,.0f}".format(found - goal)),
                     "≤ %s: %s" % ("{:,.0f}".format(goal), verdict(found <= goal))))
    # The goals as the benchmark prints them beside its figures.
    start = find(r"^calls into the module: start-up {N}, {N} of them for the words \(goal {N}\)",
                 text)
    if start:
        calls, words, goal = start
        rows.append(("calls into the page's module at start-up, counted from outside the page "
                     "(of them, those that fetch the words)", "%.0f (%.0f)" % (calls, words),
                     "the words in %s: %s" % ("one call" if goal == 1 else "%g calls" % goal,
                                              verdict(words <= goal))))
    further = find(r"^  each further snapshot: {N} \(goal at most {N} for two, at most {N} for each"
                   r" further\)", text)
    chosen = re.findall(r"^  from the choice of (\d+) snapshots to the history drawn: (\d+)$",
                        text, re.M)
    if chosen and further:
        calls = dict((int(count), int(n)) for count, n in chosen)
        listed = sorted(calls)
        rows.append(("calls from the choice of %s snapshots to the history drawn"
                     % and_list([str(count) for count in listed]),
                     and_list([str(calls[count]) for count in listed]),
                     "≤ %g for two: %s" % (further[1], verdict(calls[2] <= further[1]))
                     if 2 in calls else NO_GOAL))
        rows.append(("calls for each further snapshot", "%.1f" % further[0],
                     "≤ %g: %s" % (further[2], verdict(further[0] <= further[2]))))
    tasks = find(r"^{N} files through the folder chooser, {N} rounds:$", text)
    task_rounds = re.findall(r"^  event to history drawn \d+ ms; longest task after the event (\d+)"
                             r" ms \(goal at most (\d+)\); the browser's task holding the event"
                             r" (\d+) ms, (\d+) ms of it after the event$", text, re.M)
    if tasks and task_rounds:
        longest = max(int(found[0]) for found in task_rounds)
        goal = int(task_rounds[0][1])
        holding = max((int(found[2]), int(found[3])) for found in task_rounds)
        rows.append(("the page's longest task from the folder chooser's change event to the "
                     "history drawn, %s files (the longest of %d rounds)"
                     % ("{:,.0f}".format(tasks[0]), len(task_rounds)),
                     "%d ms" % longest, "≤ %d ms: %s" % (goal, verdict(longest <= goal))))
        rows.append(("the browser's own task that hands the page its files and holds the change "
                     "event, which the page cannot split (the longest of those rounds)",
                     "%d ms, %d ms of it after the event" % holding, NO_GOAL))
    for count, slowdown, first, goal, words, wait in re.findall(
            r"^progress, (\d+) files through the folder chooser, CPU (\d+)x slower: first word drawn"
            r" (\d+) ms after the change event \(goal at most (\d+)\); (\d+) words drawn while"
            r" reading, the longest wait between two (\d+) ms$", text, re.M):
        rows.append(("the progress line while %s files are read through the folder chooser%s: its first"
                     " word drawn after the change event; the words drawn while reading, and the longest"
                     " wait between two" % ("{:,.0f}".format(int(count)),
                                            "" if slowdown == "1" else ", the CPU %sx slower" % slowdown),
                     "%s ms; %s words, %s ms" % (first, words, wait),
                     "≤ %s ms: %s" % (goal, verdict(int(first) <= int(goal)))))
    return facts, rows


def and_list(words):
    return words[0] if len(words) == 1 else ", ".join(words[:-1]) + " and " + words[-1]


# Each section (its block in the document is "performance SECTION"): the
# script that writes it, its kept output, the facts of the run its figures
# depend on, and its figures.
SECTIONS = {
    "window": ("scripts/bench.sh", "build/bench/summary.txt",
               ("wine", "mingw"), window),
    "core": ("scripts/bench.sh", "build/bench/summary.txt", ("g++",), core),
    "history": ("scripts/bench-history.sh", "build/bench/history.txt",
                ("wine", "mingw", "g++"), history),
    "page": ("scripts/bench-page.sh", "build/bench/page.txt", ("browser",), page),
}


def block_name(section):
    return "performance " + section


def read_facts(text):
    """{name: value} from the "name: value" lines the output starts with."""
    facts = {}
    for line in text.splitlines():
        name, colon, value = line.partition(": ")
        if not colon:
            break
        facts[name] = value.strip()
    return facts


def fact_words(name, value):
    if name == "wine":
        return "Wine " + value.split()[0].removeprefix("wine-")
    if name == "mingw":
        return "MinGW-w64 GCC " + value.removesuffix("-posix")
    if name == "g++":
        return "g++ " + value
    if name == "browser":
        return " ".join(value.split()[:2])
    return value


def section_text(section, output_text):
    """The section's block: the sentence that dates it, a blank line, the table."""
    script, output, tools, figures = SECTIONS[section]
    facts = read_facts(output_text)
    measured, rows = figures(output_text)
    if not rows:
        raise NoFigures("no figures of the %s section in the output" % section)
    if "date" not in facts:
        raise NoFigures("the output does not start with the run's date")
    told = [fact_words(name, facts[name]) for name in tools if name in facts]
    told += measured
    if "cores" in facts:
        told.append("%s cores" % facts["cores"])
    if "load average" in facts:
        told.append("load average %s at the start" % facts["load average"])
    if "note" in facts:
        told.append(facts["note"])
    lines = ["Measured on %s by `%s` (its `%s`): %s." % (facts["date"].split()[0], script, output,
                                                        ", ".join(told)),
             "", "| measure | figure | goal |", "| --- | --- | --- |"]
    lines += ["| %s | %s | %s |" % row for row in rows]
    return "\n".join(lines) + "\n"


SENTENCE = re.compile(r"^Measured on \d{4}-\d\d-\d\d by `(?P<script>[^`]+)` "
                      r"\(its `(?P<output>[^`]+)`\): [^\n]+\.$")
ROW = re.compile(r"^\| [^|]+ \| [^|]+ \| (—|[^|]+: (holds|misses)) \|$")


def check_document(doc):
    """What is wrong with the document's sections (nothing when each is there
    once in the form section_text writes)."""
    problems = []
    for section, (script, output, _, _) in SECTIONS.items():
        try:
            start, end = doc_block.block_span(doc, block_name(section))
        except doc_block.BadMarkers as error:
            problems.append("%s: %s" % (section, error))
            continue
        lines = doc[start:end].rstrip("\n").split("\n")
        sentence = SENTENCE.match(lines[0])
        if not sentence or (sentence["script"], sentence["output"]) != (script, output):
            problems.append("%s: not dated and named as `%s` writes it: %s"
                            % (section, script, lines[0]))
        if lines[1:4] != ["", "| measure | figure | goal |", "| --- | --- | --- |"]:
            problems.append("%s: no table after the sentence" % section)
        rows = lines[4:]
        if not rows:
            problems.append("%s: the table has no rows" % section)
        problems += ["%s: a row not in the form written: %s" % (section, row)
                     for row in rows if not ROW.match(row)]
    return problems


def main(argv):
    try:
        if len(argv) == 3 and argv[1] == "--check":
            with open(argv[2], encoding="utf-8", newline="") as f:
                problems = check_document(f.read())
            for problem in problems:
                print("performance_tables.py: %s: %s" % (argv[2], problem), file=sys.stderr)
            return 1 if problems else 0
        if len(argv) in (3, 4) and argv[1] in SECTIONS:
            with open(argv[2], encoding="utf-8") as f:
                text = section_text(argv[1], f.read())
            if len(argv) == 3:
                sys.stdout.write(text)
                return 0
            with open(argv[3], encoding="utf-8", newline="") as f:
                doc = f.read()
            doc_block.write_document(argv[3], doc_block.replace_block(doc, block_name(argv[1]),
                                                                      text))
            return 0
    except (OSError, NoFigures, doc_block.BadMarkers) as error:
        print("performance_tables.py: %s" % error, file=sys.stderr)
        return 1
    print("usage:\n" + USAGE, end="", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
