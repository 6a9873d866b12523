#!/usr/bin/env python3
"""Turns the executables and the start-up measurements into the figures the
benchmark reports, side by side, with the goals and whether they hold.

Sizes are read with scripts/pe_image.py: "without resources" is the file's
size less the raw size of its .rsrc section. Start-up comes from the lines
quillmere_measure prints ("start ROUND ROLE MILLISECONDS PEAK_KIB"); each
ratio is taken within a round, between two starts made one after the other,
so that the machine's load changing over the run cancels out. The same-text
floor is started twice in each round: the ratio of those two starts shows
the benchmark's own error, and a goal holds when its median is within that
error of its bound.

Usage: summarize.py STARTS PROGRAM.exe LEAST_DIALOG.exe LEAST_DIALOG_NO_CRT.exe SAME_TEXT.exe
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import pe_image  # noqa: E402  (found through the line above)

# Without resources, against the default least dialog.
SIZE_GOAL = 0.65
# Start-up to the full report, against the same-text floor.
STARTUP_GOAL = 1.00

# The ratios shown, as (numerator role, denominator role, what it means).
STARTUP_RATIOS = [
    ("program", "empty", "program against the empty least dialog"),
    ("program", "same_text", "program against the same-text floor"),
    ("same_text", "same_text_again", "same-text floor against itself"),
]


def quantile(values, q):
    """Linear interpolation between the two nearest ranks."""
    ordered = sorted(values)
    position = q * (len(ordered) - 1)
    below = math.floor(position)
    above = min(below + 1, len(ordered) - 1)
    return ordered[below] + (ordered[above] - ordered[below]) * (position - below)


def own_error(self_ratios):
    """The benchmark's own error for a median of that many ratios: how far
    the floor's median against itself lies from 1, or the standard error of
    such a median estimated from its interquartile range (for a normal
    spread, sigma = IQR / 1.349 and the median's error 1.2533 sigma / sqrt n),
    whichever is larger."""
    spread = quantile(self_ratios, 0.75) - quantile(self_ratios, 0.25)
    standard_error = 1.2533 * spread / 1.349 / math.sqrt(len(self_ratios))
    return max(abs(quantile(self_ratios, 0.5) - 1.0), standard_error)


def verdict(value, bound, error=0.0):
    return "holds" if value <= bound + error else "misses"


def read_starts(path):
    """{round: {role: (milliseconds, peak KiB)}} from the measurement's lines."""
    rounds = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if len(fields) == 5 and fields[0] == "start":
                rounds.setdefault(int(fields[1]), {})[fields[2]] = (float(fields[3]),
                                                                    float(fields[4]))
    return rounds


def footprint(paths):
    """Lines on the executables' sizes and imports, and the size goal."""
    facts = {}
    for name, path in paths.items():
        with open(path, "rb") as f:
            data = f.read()
        facts[name] = (len(data), pe_image.size_without_resources(data), pe_image.imports(data))
    program = facts["program"][1]
    least = facts["least dialog"][1]
    no_crt = facts["least dialog without the C runtime"][1]
    ratio = program / least
    lines = ["size without resources (the file less its .rsrc section):"]
    lines += [f"  {name:36} {rest:7,} B  (whole file {size:,} B)"
              for name, (size, rest, _) in facts.items()]
    lines.append(f"  program against the default least dialog: {ratio:.3f}"
                 f" [goal <= {SIZE_GOAL:.2f}: {verdict(ratio, SIZE_GOAL)}]")
    lines.append(f"  program against the least dialog without the C runtime: "
                 f"{program / no_crt:.3f}")
    lines.append("imports (DLL: functions):")
    for name, (_, _, dlls) in facts.items():
        listed = ", ".join(f"{dll.dll}: {len(dll.functions)}" for dll in dlls)
        lines.append(f"  {name:36} {listed}")
    return lines


def startup(rounds):
    """Lines on the start-up ratios, their spread and the start-up goal."""
    complete = [r for r in rounds.values()
                if all(role in r for pair in STARTUP_RATIOS for role in pair[:2])]
    if not complete:
        return ["start-up: no complete round measured"]
    ratios = {label: [r[top][0] / r[bottom][0] for r in complete]
              for top, bottom, label in STARTUP_RATIOS}
    error = own_error(ratios["same-text floor against itself"])
    lines = [f"start-up under Wine until the window shows its text, {len(complete)} rounds"
             f" (ratio of two starts within a round):",
             f"  {'':42} median  interquartile range"]
    for _, _, label in STARTUP_RATIOS:
        values = ratios[label]
        median = quantile(values, 0.5)
        line = (f"  {label:42} {median:6.3f}  {quantile(values, 0.25):.3f} .. "
                f"{quantile(values, 0.75):.3f}")
        if label == "program against the same-text floor":
            line += (f" [goal <= {STARTUP_GOAL:.2f} within the benchmark's own error "
                     f"{error:.3f}: {verdict(median, STARTUP_GOAL, error)}]")
        lines.append(line)
    lines.append(f"  the benchmark's own error: {error:.3f}")
    roles = ("program", "empty", "same_text")
    times = ", ".join(f"{role} {quantile([r[role][0] for r in complete], 0.5):.1f} ms"
                      for role in roles)
    memory = ", ".join(f"{role} {quantile([r[role][1] for r in complete], 0.5):.0f} KiB"
                       for role in roles)
    lines.append(f"  beside them, medians: {times}")
    memory_ratios = ", ".join(
        f"{label.replace('program ', '')} "
        f"{quantile([r[top][1] / r[bottom][1] for r in complete], 0.5):.3f}"
        for top, bottom, label in STARTUP_RATIOS[:2])
    lines.append(f"peak working set once the window shows, program {memory_ratios}"
                 f" (medians within rounds); medians: {memory}")
    return lines


def main(argv):
    if len(argv) != 6:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    paths = {"program": argv[2], "least dialog": argv[3],
             "least dialog without the C runtime": argv[4], "same-text floor": argv[5]}
    try:
        lines = footprint(paths) + startup(read_starts(argv[1]))
    except (OSError, pe_image.Malformed) as error:
        print(f"summarize.py: {error}", file=sys.stderr)
        return 1
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
