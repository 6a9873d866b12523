#!/usr/bin/python3
"""The page given a folder of snapshot files: the time from the files
chosen to the history drawn, beside the time the browser takes only to
read the same files (each file's first 1396 bytes, as the page reads them),
in the same browser, rounds taken in turn. Prints both medians and the
median of the rounds' ratios (each page round against the reading round
beside it, so the machine's changing load cancels out); the goal is at
most 1.5.

    page_bench.py PAGE [COUNT [ROUNDS]]   (default 10000 files, 5 rounds)"""
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from browser import Browser  # noqa: E402
from page_test import BEFORE, image_words  # noqa: E402
from report_reference import sealed  # noqa: E402

START = 1_700_000_000  # the first snapshot's time, seconds

# Stamps the moment the page's folder chooser has its files and the moment
# the history table counts every row and the frame that shows it is drawn
# (a task after the next animation frame runs once that frame's layout and
# paint are done).
TIME_PAGE = """
const [count] = arguments;
window.__bench = {};
document.getElementById("folder").addEventListener("change", () => { __bench.chosen = performance.now(); }, true);
new MutationObserver(() => {
    const table = document.getElementById("history");
    if (table && table.getAttribute("aria-rowcount") === String(count + 1) && __bench.inserted === undefined) {
        __bench.inserted = performance.now();
        requestAnimationFrame(() => setTimeout(() => { __bench.drawn = performance.now(); }));
    }
}).observe(document.getElementById("history-box"), {childList: true});
"""

# The floor: a chooser of the bench's own that only reads the first bytes
# of every file, as the page does, and nothing else.
TIME_READING = """
const input = document.createElement("input");
input.type = "file";
input.id = "bench-folder";
input.webkitdirectory = true;
document.body.append(input);
window.__bench = {};
input.addEventListener("change", async () => {
    __bench.chosen = performance.now();
    const files = Array.from(input.files);
    const read = await Promise.all(files.map((file) => file.slice(0, 1396).arrayBuffer()));
    __bench.bytes = read.reduce((sum, buffer) => sum + buffer.byteLength, 0);
    __bench.drawn = performance.now();
});
"""


def write_snapshots(folder, count):
    """`count` copies of one player's file, one more battle each, an hour
    apart, as a folder of backups holds them."""
    for i in range(count):
        slots = dict(BEFORE)
        rating, battles, wins, draws, losses = slots[0]
        slots[0] = (rating + i % 40 - 20, battles + i, wins + i // 2, draws, losses + i - i // 2)
        path = os.path.join(folder, "Rating-%05d.sav" % i)
        with open(path, "wb") as file:
            file.write(sealed(image_words(slots)))
        os.utime(path, (START + 3600 * i, START + 3600 * i))


def one_round(browser, page, folder, count, floor):
    browser.open(page)
    browser.run(TIME_READING if floor else TIME_PAGE, count)
    browser.driver.find_element("id", "bench-folder" if floor else "folder").send_keys(folder)
    browser.wait_for("window.__bench.drawn !== undefined", "the round to end", timeout=600)
    if floor:
        assert browser.run("return __bench.bytes") == 1396 * count
    return browser.run("return __bench.drawn - __bench.chosen") / 1000


def main():
    page = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    with tempfile.TemporaryDirectory(prefix="quillmere-bench-") as folder:
        write_snapshots(folder, count)
        times = {True: [], False: []}
        with Browser() as browser:
            # A first round of each warms the browser's caches.
            for floor in (True, False):
                one_round(browser, page, folder, count, floor)
            for i in range(rounds):
                # Every other round in the other order.
                for floor in (True, False) if i % 2 == 0 else (False, True):
                    times[floor].append(one_round(browser, page, folder, count, floor))
            problems = browser.problems()
        if problems:
            sys.exit("the page had problems:\n  " + "\n  ".join(problems))
    ratios = sorted(page / floor for page, floor in zip(times[False], times[True]))
    print("%d snapshot files, %d rounds" % (count, rounds))
    print("page, chosen to history drawn: median %.3f s (%s)" % (
        statistics.median(times[False]), ", ".join("%.3f" % t for t in times[False])))
    print("reading alone:                 median %.3f s (%s)" % (
        statistics.median(times[True]), ", ".join("%.3f" % t for t in times[True])))
    print("ratio: median %.2f, from %.2f to %.2f (goal at most 1.5)" % (
        statistics.median(ratios), ratios[0], ratios[-1]))


if __name__ == "__main__":
    main()
