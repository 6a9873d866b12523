#!/usr/bin/python3
"""The page given a folder of snapshot files: the time from the files
chosen to the history drawn, beside the time the browser takes only to
read the same files (each file's first 1396 bytes, as the page reads them),
in the same browser, rounds taken in turn. Prints both medians and the
median of the rounds' ratios (each page round against the reading round
beside it, so the machine's changing load cancels out); the goal is at
most 1.5.

First it counts the calls into the page's module from outside the page (a
wrapper around the module's exports): at start-up, of them those that
fetch the words, and from the choice of 2, 3 and 12 snapshots to the
history drawn. The goal: the words in one call, at most 100 calls for two
snapshots and at most 3 more for each further one.

Then, for 3,000 files (or COUNT), the longest task of the page from the
folder chooser's change event to the history drawn, seen by a
PerformanceObserver of long tasks: the goal is none over 100 ms. The task
in which the browser hands the page its files (before and up to the event)
is reported apart: the page cannot split it.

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
# the history table holds or counts every row, the page is no longer busy
# and the frame that shows it is drawn (a task after the next animation
# frame runs once that frame's layout and paint are done).
TIME_PAGE = """
const [count] = arguments;
window.__bench = {};
document.getElementById("folder").addEventListener("change", () => { __bench.chosen = performance.now(); }, true);
const output = document.getElementById("output");
new MutationObserver(() => {
    const table = document.getElementById("history");
    const whole = table && (table.getAttribute("aria-rowcount") === String(count + 1) ||
        table.tBodies[0].rows.length === count);
    if (whole && output.getAttribute("aria-busy") === "false" && __bench.inserted === undefined) {
        __bench.inserted = performance.now();
        requestAnimationFrame(() => setTimeout(() => { __bench.drawn = performance.now(); }));
    }
}).observe(output, {childList: true, subtree: true, attributes: true, attributeFilter: ["aria-busy"]});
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


# Runs before the page's own script: every function the module exports is
# counted, by name, each time the page calls it.
COUNT_CALLS = """
window.__calls = {};
const instantiate = WebAssembly.instantiate;
WebAssembly.instantiate = async (...given) => {
    const made = await instantiate.apply(WebAssembly, given);
    const exports = {};
    for (const [name, value] of Object.entries(made.instance.exports)) {
        exports[name] = typeof value !== "function" ? value : (...values) => {
            __calls[name] = (__calls[name] || 0) + 1;
            return value(...values);
        };
    }
    return {module: made.module, instance: {exports}};
};
"""
# Runs before the page's own script: every long task (over 50 ms) kept.
WATCH_TASKS = """
window.__tasks = [];
new PerformanceObserver((list) => __tasks.push(...list.getEntries().map((task) =>
    [task.startTime, task.duration]))).observe({type: "longtask", buffered: true});
"""
CALLS_SO_FAR = "return Object.values(window.__calls).reduce((sum, n) => sum + n, 0)"
WORD_CALLS = "return __calls.page_words || 0"


def count_calls(page, counts):
    """The calls at start-up, those of them that fetch words, and for each
    count of snapshots those from the choice to the history drawn."""
    found = {}
    with Browser() as browser:
        browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_CALLS})
        for count in counts:
            with tempfile.TemporaryDirectory(prefix="quillmere-calls-") as folder:
                write_snapshots(folder, count)
                browser.open(page)
                found["start"], found["words"] = browser.run(CALLS_SO_FAR), browser.run(WORD_CALLS)
                browser.run("window.__calls = {};")
                browser.driver.find_element("id", "folder").send_keys(folder)
                browser.wait_for("document.getElementById('history') && document.getElementById('history')"
                                 ".getAttribute('aria-rowcount') === '%d' && document.getElementById('output')"
                                 ".getAttribute('aria-busy') === 'false'" % (count + 1), "the history")
                found[count] = browser.run(CALLS_SO_FAR)
        problems = browser.problems()
    if problems:
        sys.exit("the page had problems:\n  " + "\n  ".join(problems))
    print("calls into the module: start-up %d, %d of them for the words (goal 1)" % (
        found["start"], found["words"]))
    for count in counts:
        print("  from the choice of %d snapshots to the history drawn: %d" % (count, found[count]))
    print("  each further snapshot: %.1f (goal at most 100 for two, at most 3 for each further)" % (
        (found[counts[-1]] - found[counts[0]]) / (counts[-1] - counts[0])))


def long_tasks(page, folder, count, rounds):
    """For each round: the whole time from the change event to the history
    drawn, the longest task that began after the event, and the task that
    held the event with its part after the event."""
    found = []
    with Browser() as browser:
        browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH_TASKS})
        for _ in range(rounds):
            browser.open(page)
            browser.run(TIME_PAGE, count)
            browser.driver.find_element("id", "folder").send_keys(folder)
            browser.wait_for("window.__bench.drawn !== undefined", "the round to end", timeout=600)
            chosen, drawn, tasks = browser.run("return [__bench.chosen, __bench.drawn, __tasks]")
            after = [duration for start, duration in tasks if chosen <= start < drawn]
            holding = [(duration, start + duration - chosen) for start, duration in tasks
                       if start < chosen < start + duration]
            found.append((drawn - chosen, max(after, default=0), holding[0] if holding else (0, 0)))
        problems = browser.problems()
    if problems:
        sys.exit("the page had problems:\n  " + "\n  ".join(problems))
    print("%d files through the folder chooser, %d rounds:" % (count, rounds))
    for whole, longest, (held, after) in found:
        print("  event to history drawn %.0f ms; longest task after the event %.0f ms (goal at most 100); "
              "the browser's task holding the event %.0f ms, %.0f ms of it after the event" % (
                  whole, longest, held, after))


# Runs before the page's own script: when the chooser's change event came,
# and each word of the progress line with when the frame that shows it was
# drawn.
WATCH_PROGRESS = """
window.__said = [];
document.addEventListener("change", () => { window.__changed = performance.now(); }, true);
addEventListener("DOMContentLoaded", () => {
    const line = document.getElementById("progress");
    new MutationObserver(() => {
        const text = line.textContent;
        requestAnimationFrame(() => __said.push([text, performance.now()]));
    }).observe(line, {childList: true, characterData: true, subtree: true});
});
"""


def progress(page, folder, count, slowdown):
    """The progress line while `count` files are read through the folder
    chooser with the CPU `slowdown` times slower: when its first word is
    drawn after the change event, how many words are drawn, and the longest
    wait between two while reading."""
    with Browser() as browser:
        browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH_PROGRESS})
        browser.open(page)
        browser.driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": slowdown})
        browser.driver.find_element("id", "folder").send_keys(folder)
        browser.wait_for("document.getElementById('history') && document.getElementById('output')"
                         ".getAttribute('aria-busy') === 'false'", "the history", timeout=600)
        changed, said = browser.run("return [__changed, __said]")
        browser.driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 1})
        problems = browser.problems()
    if problems:
        sys.exit("the page had problems:\n  " + "\n  ".join(problems))
    times = [changed] + [at for text, at in said if text.startswith("Reading")]
    print("progress, %d files through the folder chooser, CPU %dx slower: first word drawn %.0f ms after the "
          "change event (goal at most 100); %d words drawn while reading, the longest wait between two %.0f ms" % (
              count, slowdown, said[0][1] - changed, len(times) - 1,
              max(b - a for a, b in zip(times, times[1:]))))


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
    # The page as the web build wrote it: a figure with its goal, beside the
    # limit the build's own size holds to.
    print("page size: %d bytes (goal at most %d, limit %d)" % (os.path.getsize(page), 64 * 1024, 80000))
    count_calls(page, [2, 3, 12])
    with tempfile.TemporaryDirectory(prefix="quillmere-bench-") as folder:
        write_snapshots(folder, 3000)
        long_tasks(page, folder, 3000, rounds)
        for slowdown in (1, 4):
            progress(page, folder, 3000, slowdown)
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
