#!/usr/bin/python3
"""The built page in a real browser, opened from disk, given fixture files
through its file and folder choosers and its drop area. Each file's report,
reason and figures are compared with what the report tool built natively
makes of the same file; the reasons' figures and a history of several
copies also with an independent reading of the bytes; the history's CSV
with the report tool's; the page is audited for accessibility in every
state, in both languages, on a desktop and a phone, in light and dark
colours; nothing is wider than the screen from 320 px up; and no case may raise a
script error or policy violation, write a console error or make any
request.

    page_test.py PAGE REPORT_TOOL [WORD...]   (WORD: only the cases whose titles hold it)"""
import base64
import csv
import io
import json
import os
import random
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from browser import Browser, PageFailure  # noqa: E402
from history_reading import history as read_history  # noqa: E402
from report_reference import sealed  # noqa: E402

SIZE = 1396
HUGE = 5 * 2**30  # past 4 GiB: a page that read the file whole would fail


def record(rating, battles, wins, draws, losses):
    return [rating, battles, wins, draws, losses] + [0] * 12


def image_words(slots, disconnects=2, aux=7):
    """Header and twenty records; `slots` maps a slot to its record."""
    records = [record(1500, 0, 0, 0, 0) for _ in range(20)]
    for k, values in slots.items():
        records[k] = record(*values)
    shown = [records[k] for k in range(13)]
    battles = sum(r[1] for r in shown) + disconnects
    header = [SIZE, aux, battles, sum(r[2] for r in shown), sum(r[4] for r in shown),
              sum(r[3] for r in shown), disconnects]
    # Sums of odd figures wrap as the file's 32-bit words do.
    return [(w + 2**31) % 2**32 - 2**31 for w in header + [w for r in records for w in r]]


BEFORE = {0: (1632, 48, 29, 2, 17), 2: (1532, 3, 2, 0, 1), 4: (1710, 57, 38, 3, 16),
          7: (987, 6, 1, 0, 5), 11: (1588, 11, 7, 0, 4), 10: (1900, 40, 40, 0, 0)}
# One session later: slot 0 played three more, slot 7 one; slot 10 is hidden,
# so its change is not listed.
AFTER = {**BEFORE, 0: (1647, 51, 31, 2, 18), 7: (979, 7, 1, 0, 6), 10: (1910, 41, 41, 0, 0)}
# Figures a file may hold although no game writes them: negative and
# inconsistent counts, extreme words.
ODD = {0: (-5, 2**31 - 1, 2**31 - 1, -3, 7), 1: (12000, 10000, 20000, 0, -1),
       5: (0, -40, 0, 0, 0), 11: (-2**31, 5, 0, 0, 0)}


def with_word(data, offset, value):
    data = bytearray(data)
    data[offset:offset + 4] = value.to_bytes(4, "little", signed=value < 0)
    return bytes(data)


def word(data, offset):
    return int.from_bytes(data[offset:offset + 4], "little")


def write_fixtures(folder):
    """Each fixture: its name and the reason with its figures as read here
    from the bytes, without the core."""
    valid = sealed(image_words(BEFORE))
    changed_byte = bytearray(valid)
    changed_byte[100] ^= 0x01
    crc = with_word(valid, 1392, zlib.crc32(valid[:1392]))
    files = {
        "valid.sav": (valid, ("valid", 0, 0)),
        "after.sav": (sealed(image_words(AFTER, disconnects=3)), ("valid", 0, 0)),
        "odd.sav": (sealed(image_words(ODD, disconnects=-1)), ("valid", 0, 0)),
        # Other bytes (a word no figure reads), the same figures.
        "same_figures.sav": (sealed(image_words(BEFORE, aux=8)), ("valid", 0, 0)),
        "long.sav": (valid + b"\xff" * 5000, ("valid", 0, 0)),
        "short.sav": (valid[:SIZE - 1], ("short_file", SIZE - 1, SIZE)),
        "empty.sav": (b"", ("short_file", 0, SIZE)),
        "size_word.sav": (with_word(valid, 0, -SIZE), ("wrong_size_word", -SIZE, SIZE)),
        "byte_sum.sav": (bytes(changed_byte), ("byte_sum_mismatch", word(valid, 1388),
                                               sum(changed_byte[:1388]))),
        "published_crc.sav": (crc, ("check_value_mismatch", zlib.crc32(valid[:1392]),
                                    word(valid, 1392))),
    }
    for name, (data, _) in files.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(data)
    # Sparse: gigabytes on disk cost nothing.
    with open(os.path.join(folder, "huge.sav"), "wb") as file:
        file.write(valid)
        file.truncate(HUGE)
    files["huge.sav"] = (None, ("valid", 0, 0))
    # Files of other kinds given by mistake: named for what they are, with
    # the check's reason kept.
    for name, data in FOREIGN.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(data)
    files["picture.png"] = (None, ("wrong_size_word", word(FOREIGN["picture.png"], 0), SIZE))
    files["archive.zip"] = (None, ("short_file", len(FOREIGN["archive.zip"]), SIZE))
    files["program.exe"] = (None, ("wrong_size_word", word(FOREIGN["program.exe"], 0), SIZE))
    write_history(os.path.join(folder, "history"))
    return {name: reason for name, (_, reason) in files.items()}


FOREIGN = {
    "picture.png": b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 8,
    "archive.zip": b"PK\x03\x04" + b"\x00" * 300,
    "program.exe": b"MZ\x90\x00" + b"\x00" * 1600,
}
FOREIGN_KINDS = {"picture.png": "a PNG image", "archive.zip": "a ZIP archive",
                 "program.exe": "a Windows program"}

DAY = 86400
MAY_FIRST = 1714590000  # 2024-05-01T19:00:00Z


def session(slots, played, more=1):
    """`slots` after one more session: each played slot `more` battles on,
    won every other one, its rating moved."""
    after = dict(slots)
    for k in played:
        rating, battles, wins, draws, losses = after.get(k, (1500, 0, 0, 0, 0))
        won = (more + 1) // 2
        after[k] = (rating + 7 * won - 5 * (more - won), battles + more, wins + won, draws,
                    losses + more - won)
    return after


# A folder of copies: (name, file time or None for a kept name, slots),
# with a copy of the same bytes later (one snapshot), a damaged copy, a
# restart (a fresh file) and a name that only looks kept.
HISTORY = [
    ("Rating-20240501T190000Z.sav", None, BEFORE),
    ("evening.sav", MAY_FIRST + DAY, session(BEFORE, [0, 4], 3)),
    ("evening copy.sav", MAY_FIRST + 2 * DAY, session(BEFORE, [0, 4], 3)),
    ("later, \"two\".sav", MAY_FIRST + 3 * DAY, session(session(BEFORE, [0, 4], 3), [7, 11], 2)),
    ("fresh.sav", MAY_FIRST + 4 * DAY, {2: (1512, 2, 1, 0, 1)}),
    ("Rating-20240230T000000Z.sav", MAY_FIRST + 5 * DAY, session({2: (1512, 2, 1, 0, 1)}, [2, 5])),
    ("Rating-20240507T210000Z-2.sav", None, session(session({2: (1512, 2, 1, 0, 1)}, [2, 5]), [5])),
]


# The copies of HISTORY a history passes over, in the folder's order: the
# damaged one, and the copy of the same bytes as "evening.sav".
HISTORY_SKIPPED = [("damaged.sav", "byte_sum_mismatch"), ("evening copy.sav", "same_bytes")]


def write_history(folder):
    """The copies above, a damaged one, and files the folder chooser must
    pass over (not .sav, or in a folder below)."""
    os.makedirs(os.path.join(folder, "older"))
    for name, seconds, slots in HISTORY:
        path = os.path.join(folder, name)
        with open(path, "wb") as file:
            file.write(sealed(image_words(slots)))
        if seconds is not None:
            os.utime(path, (seconds, seconds))
    damaged = bytearray(sealed(image_words(session(BEFORE, [1]))))
    damaged[200] ^= 0x10
    for name, data in (("damaged.sav", bytes(damaged)), ("notes.txt", b"not a copy"),
                       ("older/Rating-20240101T000000Z.sav", sealed(image_words(BEFORE)))):
        with open(os.path.join(folder, name), "wb") as file:
            file.write(data)
    os.utime(os.path.join(folder, "damaged.sav"), (MAY_FIRST + DAY // 2, MAY_FIRST + DAY // 2))


def history_paths(folder):
    return sorted(os.path.join(folder, "history", name) for name in
                  [name for name, _, _ in HISTORY] + ["damaged.sav"])


class Tool:
    """The report tool built natively: the same core, on this machine."""

    def __init__(self, path):
        self.path = path

    def run(self, *arguments):
        result = subprocess.run([self.path, *arguments], capture_output=True, timeout=60)
        if result.returncode not in (0, 1):
            raise AssertionError("%s %s: exit %d: %s" % (self.path, " ".join(arguments),
                                                         result.returncode, result.stderr))
        return result.stdout

    def report(self, path):
        return self.run("--encoding=cp932", path).decode("cp932")

    def check_line(self, path):
        return self.run("--check", path).decode("utf-8").strip()

    def figures(self, path):
        # Rates keep the digits the report shows.
        return json.loads(self.run("--json", path), parse_float=str)

    def changes(self, old, new):
        return json.loads(self.run("--since", old, "--json", new), parse_float=str)

    def history_csv(self, paths, *options):
        result = subprocess.run([self.path, "--history", *options, "--csv", *paths], capture_output=True,
                                timeout=60)
        assert result.returncode in (0, 1), result.stderr
        return result.stdout


# What the page shows, read from its stable ids.
PAGE_STATE = """
const text = (id) => document.getElementById(id).textContent;
const fields = (root) => Object.fromEntries(Array.from(root.querySelectorAll("[data-field]"),
    (node) => [node.dataset.field, node.textContent]));
const changes_of = (root) => Object.fromEntries(Array.from(root.querySelectorAll("[data-change]"),
    (node) => [node.dataset.field, node.dataset.change]));
const rows = (root) => Array.from(root.querySelectorAll("tr[data-slot]"), (row) => Object.assign(
    fields(row), {slot: row.dataset.slot, name: row.querySelector("th").textContent},
    row.querySelector("[data-change]") ? {changes: changes_of(row)} : {}));
const figures = document.getElementById("figures");
const changes = document.getElementById("change-list");
const history = document.getElementById("history");
return {
    source: text("source"), reason: text("reason"), code: document.getElementById("reason").dataset.code,
    detail: document.getElementById("reason-detail").hidden ? "" : text("reason-detail"),
    reason_colour: getComputedStyle(document.getElementById("reason")).color,
    text_colour: getComputedStyle(document.body).color,
    chosen: text("chosen"),
    shown_hidden: document.getElementById("shown").hidden,
    report: text("report"), report_lang: document.getElementById("report").lang,
    totals: fields(figures.querySelector(".overall") || document.createElement("div")), slots: rows(figures),
    pictures: Array.from(figures.querySelectorAll("svg[role=img]"), (svg) => svg.getAttribute("aria-label")),
    bars: Array.from(figures.querySelectorAll("td svg .frame"), (rect) => Number(rect.getAttribute("width"))),
    legend: Array.from(figures.querySelectorAll(".legend li"), (item) => item.className),
    skipped: Array.from(document.querySelectorAll("#skipped li[data-code]"),
        (item) => [item.dataset.code, item.textContent]),
    changes_hidden: document.getElementById("changes").hidden,
    earlier: text("earlier-source"),
    change_summary: changes.querySelector("#change-summary") ? changes.querySelector("#change-summary").textContent : null,
    change_totals: fields(changes.querySelector(".overall") || document.createElement("div")),
    change_signed: changes_of(changes.querySelector(".overall") || document.createElement("div")),
    change_slots: rows(changes),
    history_hidden: document.getElementById("history-view").hidden,
    points: Object.fromEntries(Array.from(document.querySelectorAll("#charts svg g[class]"), (group) =>
        [group.getAttribute("class"), Array.from(group.querySelectorAll("circle"),
            (point) => [point.dataset.time, point.dataset.value])])),
};
"""


# Every row of a long table (the history's, the sessions'), the newest
# first as the page shows them:
# the page is scrolled through the table as a reader would, and each row
# laid out is taken by its place (aria-rowindex); then the scroll is put
# back. Also how many rows were laid out at most at once, and the table's
# name.
HISTORY_ROWS = """
const table = document.getElementById(arguments[0]);
const count = Number(table.getAttribute("aria-rowcount")) - 1;
const fields = (root) => Object.fromEntries(Array.from(root.querySelectorAll("[data-field]"),
    (node) => [node.dataset.field, node.textContent]));
const found = new Map();
let most = 0;
const frame = () => new Promise((next) => requestAnimationFrame(() => requestAnimationFrame(next)));
(async () => {
    const start = scrollY;
    for (let y = table.getBoundingClientRect().top + scrollY; ; y += innerHeight / 2) {
        scrollTo(0, y);
        await frame();
        const rows = table.tBodies[0].rows;
        most = Math.max(most, rows.length);
        for (const row of rows) {
            found.set(Number(row.getAttribute("aria-rowindex")), Object.assign(fields(row),
                {time: row.dataset.time, step: row.dataset.step, file: row.dataset.file, start: row.dataset.start,
                 rule: getComputedStyle(row).borderTopWidth}));
        }
        if (found.size >= count || y > document.documentElement.scrollHeight) {
            break;
        }
    }
    scrollTo(0, start);
    await frame();
    done({rows: Array.from({length: count}, (_, k) => found.get(k + 2) || null), most: most,
          name: table.caption ? table.caption.textContent : "",
          heading_index: table.tHead.rows[0].getAttribute("aria-rowindex")});
})();
"""

# Words the page asked the core's table for and did not get: an empty
# heading or label, or "undefined" in a sentence or a picture's text.
MISSING_WORDS = """
const missing = Array.from(document.querySelectorAll("[data-word]"))
    .filter((node) => node.textContent === "").map((node) => "no word " + node.dataset.word);
const texts = [document.title, document.body.innerText].concat(Array.from(
    document.querySelectorAll("[aria-label], [data-label]"),
    (node) => node.getAttribute("aria-label") || node.getAttribute("data-label")));
return missing.concat(texts.filter((text) => text.includes("undefined") || text.includes("NaN")));
"""

# Every element but the report text (and what is in it) whose content is
# wider than its box, and the page itself when it is wider than the screen.
# A picture's parts are not boxes; the picture is.
OVERFLOWING = """
const report = document.getElementById("report");
const wide = Array.from(document.querySelectorAll("body *")).filter((node) =>
    node !== report && !report.contains(node) && !(node instanceof SVGElement && node.ownerSVGElement) &&
    node.scrollWidth > node.clientWidth);
if (document.documentElement.scrollWidth > innerWidth) {
    wide.push(document.documentElement);
}
return wide.map((node) => node.tagName.toLowerCase() + (node.id ? "#" + node.id : "") +
    (node.className && node.className.baseVal === undefined ? "." + node.className : "") +
    " " + node.scrollWidth + " > " + node.clientWidth);
"""


# The figures a history row's change names, in its order: the whole
# record's in full.
CHANGED = ("battles", "wins", "losses", "draws", "disconnects", "average")


def signed(value):
    return ("+" if int(value) > 0 else "") + str(value)


def change_text(before, after, change):
    """A figure in the comparison: before -> after (change), or the value
    alone when it did not change."""
    return str(after) if change == "0" else "%s → %s (%s)" % (before, after, change)


def rate_change(before, after):
    hundredths = int(after.replace(".", "")) - int(before.replace(".", ""))
    return "0" if hundredths == 0 else "%s%d.%02d" % ("+" if hundredths > 0 else "-",
                                                      abs(hundredths) // 100, abs(hundredths) % 100)


class PageTest:
    def __init__(self, browser, page, tool, folder, reasons):
        self.browser, self.page, self.tool = browser, page, tool
        self.folder, self.reasons = folder, reasons

    def path(self, name):
        return os.path.join(self.folder, name)

    def state(self):
        state = self.browser.run(PAGE_STATE)
        state["history"] = []
        if self.browser.run("return document.getElementById('history') !== null"):
            table = self.browser.run_async(HISTORY_ROWS, "history")
            assert table["heading_index"] == "1" and None not in table["rows"], table
            state["history"], state["history_table"] = table["rows"], table
        return state

    def wait_idle(self, condition, what):
        self.browser.wait_for("(%s) && document.getElementById('output').getAttribute('aria-busy') === 'false'"
                              % condition, what)

    def choose(self, input_id, name, shown_id="source"):
        """Gives the file to a chooser and waits until the page shows it."""
        self.browser.driver.find_element("id", input_id).send_keys(self.path(name))
        self.wait_idle("document.getElementById(%s).textContent.includes(%s)"
                       % (json.dumps(shown_id), json.dumps(" " + name + " (")), name + " to be shown")

    def choose_many(self, paths, rows):
        """Gives several files to the one chooser at once; waits for the
        history of `rows` snapshots."""
        self.browser.driver.find_element("id", "file").send_keys("\n".join(paths))
        self.wait_history(rows)

    def wait_history(self, rows):
        self.wait_idle("document.getElementById('history') && document.getElementById('history')"
                       ".getAttribute('aria-rowcount') === '%d'" % (rows + 1), "a history of %d snapshots" % rows)

    def saved_csv(self, control="history-csv", name="quillmere-history.csv"):
        """Saves the history (or the sessions) as CSV through the page's
        control; the bytes the browser wrote."""
        saved = os.path.join(self.browser.downloads, name)
        if os.path.exists(saved):
            os.remove(saved)
        self.browser.driver.find_element("id", control).click()
        # Chromium may put the name there empty while it still writes the
        # bytes into a .crdownload file beside it: done when that is gone.
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and (
                not os.path.exists(saved) or
                any(entry.endswith(".crdownload") for entry in os.listdir(self.browser.downloads))):
            time.sleep(0.1)
        with open(saved, "rb") as file:
            return file.read()

    def expect_no_problems(self):
        problems = self.browser.problems() + self.browser.run(MISSING_WORDS)
        assert not problems, "the page had problems:\n  " + "\n  ".join(problems)

    def expect_file(self, name, source=None):
        state = self.state()
        path = self.path(name)
        code, found, expected = self.reasons[name]
        assert not state["shown_hidden"]
        assert state["report_lang"] == "ja"
        assert state["report"] == self.tool.report(path), \
            "report differs:\n page:   %r\n native: %r" % (state["report"], self.tool.report(path))
        assert "%d bytes" % os.path.getsize(path) in state["source"], state["source"]
        if source is None:
            assert state["chosen"] == name, state["chosen"]

        native = self.tool.figures(path)
        assert state["code"] == native["reason"] == code, (state["code"], native["reason"], code)
        line = self.tool.check_line(path)
        if code == "valid":
            assert state["reason"] == "The file is valid.", state["reason"]
            assert state["reason_colour"] == state["text_colour"], state
        else:
            assert (native["found"], native["expected"]) == (found, expected), native
            # The tool's line without its leading code: the words and figures.
            words = line.split(": ", 1)[1]
            assert " %d, " % found in words and words.endswith(" %d)" % expected), words
            if name in FOREIGN_KINDS:
                assert state["reason"] == "This is not a rating file: it begins as %s does. " \
                    "The figures shown are the defaults." % FOREIGN_KINDS[name], state["reason"]
                assert state["detail"] == "The check: %s" % words, state["detail"]
            else:
                assert state["reason"] == "The file is not valid: %s. The figures shown are the defaults." \
                    % words, state["reason"]
                assert state["detail"] == "", state["detail"]
            assert state["reason_colour"] != state["text_colour"], state

        totals = state["totals"]
        for name_ in ["battles", "wins", "losses", "draws", "disconnects"]:
            assert totals[name_] == str(native["total_" + name_]), (name_, totals, native)
        assert totals["win_rate"] == native["win_rate"]["percent"] + "%", totals
        assert totals["average"] == native["average_rating_text"], totals
        assert len(state["slots"]) == len(native["slots"]) == 11
        for shown, slot in zip(state["slots"], native["slots"]):
            assert shown["slot"] == str(slot["slot"]) and shown["name"] == slot["name"], (shown, slot)
            # The fields a slot holds, no more: the page reads them from the module.
            assert set(shown) == set(slot), (shown, slot)
            for field in ["battles", "wins", "losses", "draws", "rating"]:
                assert shown[field] == str(slot[field]), (field, shown, slot)
            assert shown["share"] == slot["share"]["percent"] + "%", (shown, slot)

        # One picture for the whole record and one per shown slot, each with
        # its numbers in its text.
        pictures = state["pictures"]
        assert len(pictures) == 12, pictures
        for number in ["Battles %d" % native["total_battles"], "Wins %d" % native["total_wins"],
                       "Disconnections %d" % native["total_disconnects"]]:
            assert number in pictures[0], (number, pictures[0])
        for label, slot in zip(pictures[1:], native["slots"]):
            for number in ["Battles %d" % slot["battles"], "Wins %d" % slot["wins"],
                           "Losses %d" % slot["losses"], "Draws %d" % slot["draws"],
                           "Rating %d" % slot["rating"], "Base rating 1500"]:
                assert label.startswith(slot["name"]) and number in label, (number, label)
        # Each slot's bar as long as its battles on the one scale of the longest.
        longest = max([1] + [slot["battles"] for slot in native["slots"]])
        for width, slot in zip(state["bars"], native["slots"]):
            assert abs(width - 160 * max(0, slot["battles"]) / longest) < 0.01, (width, slot, longest)
        # The legend names only the kinds drawn.
        kinds = set()
        for battles, parts in [(native["total_battles"], {p: native["total_" + p] for p in
                                                          ["wins", "losses", "draws", "disconnects"]})] + \
                [(slot["battles"], {p: slot[p] for p in ["wins", "losses", "draws"]}) for slot in native["slots"]]:
            kinds |= {part for part, value in parts.items() if value > 0}
            if battles - sum(parts.values()) > 0:
                kinds.add("other")
        kinds |= {"above" if slot["rating"] >= 1500 else "below" for slot in native["slots"]}
        order = ["wins", "losses", "draws", "disconnects", "other", "above", "below"]
        assert state["legend"] == [kind for kind in order if kind in kinds], (state["legend"], kinds)

    def expect_changes(self, old, new):
        state = self.state()
        native = self.tool.changes(self.path(old), self.path(new))
        before, after = self.tool.figures(self.path(old)), self.tool.figures(self.path(new))
        assert not state["changes_hidden"]
        assert " " + os.path.basename(old) + "." in state["earlier"], state["earlier"]
        if not native["changed"]:
            assert state["change_summary"] == "No change.", state["change_summary"]
            assert state["change_slots"] == []
            return
        totals, changes = state["change_totals"], state["change_signed"]
        for name_ in ["battles", "wins", "losses", "draws", "disconnects"]:
            change = signed(native["total_" + name_])
            assert changes[name_] == change, (name_, changes, native)
            assert totals[name_] == change_text(before["total_" + name_], after["total_" + name_], change), \
                (name_, totals)
        change = signed(native["average_rating_text"])
        assert changes["average"] == change and totals["average"] == change_text(
            before["average_rating_text"], after["average_rating_text"], change), (totals, native)
        rates = before["win_rate"]["percent"], after["win_rate"]["percent"]
        assert changes["win_rate"] == rate_change(*rates), (changes, rates)
        assert totals["win_rate"] == change_text(rates[0] + "%", rates[1] + "%", rate_change(*rates)), totals
        assert [row["slot"] for row in state["change_slots"]] == \
            [str(slot["slot"]) for slot in native["slots"]], (state["change_slots"], native)
        was = {slot["slot"]: slot for slot in before["slots"]}
        now = {slot["slot"]: slot for slot in after["slots"]}
        for shown, slot in zip(state["change_slots"], native["slots"]):
            assert shown["name"] == slot["name"] and set(shown) - {"changes"} == set(slot), (shown, slot)
            for field in ["battles", "wins", "losses", "draws", "rating"]:
                change = signed(slot[field])
                assert shown["changes"][field] == change, (field, shown, slot)
                assert shown[field] == change_text(was[slot["slot"]][field], now[slot["slot"]][field], change), \
                    (field, shown)

    def expect_history(self, paths, skipped=()):
        """The history table, the charts' points and the skipped copies
        against the independent reading of the same files."""
        snapshots, _ = read_history(paths)
        state = self.state()
        assert not state["history_hidden"]
        # The newest first.
        rows = state["history"][::-1]
        assert [row["time"] for row in rows] == [s["time"] for s in snapshots], (rows, snapshots)
        assert [row["file"] for row in rows] == [s["name"] for s in snapshots], rows
        for row, snapshot in zip(rows, snapshots):
            figures = snapshot["figures"]
            for name in ["battles", "wins", "losses", "draws", "disconnects"]:
                assert row[name] == str(figures[name]), (name, row, figures)
            assert row["win_rate"] == figures["win_rate"] + "%", (row, figures)
            assert row["average"] == str(figures["average"]), (row, figures)
            assert row["step"] == snapshot["step"], (row, snapshot)
            # A restart row is set apart by a rule above it.
            assert (row["rule"] != "0px") == (snapshot["step"] == "restart"), row
            if snapshot["step"] == "restart":
                assert row["change"] == "restart" and row["played"] == "", row
            elif snapshot["step"] == "change":
                change = snapshot["change"]
                assert row["change"] == "Battles %s, Wins %s, Losses %s, Draws %s, Disconnections %s, " \
                    "Average rating %s" % tuple(signed(change[name]) for name in CHANGED), row
                assert row["played"] == ", ".join("%s %s" % (state["slots"][i]["name"], signed(rating))
                                                  for i, rating in snapshot["played"]), row
        # Every point is drawn (there are few), with the figures of its row.
        times = [s["time"] for s in snapshots]
        assert state["points"]["average"] == [[t, str(s["figures"]["average"])]
                                              for t, s in zip(times, snapshots)], state["points"]
        assert state["points"]["rate"] == [[t, s["figures"]["win_rate"]] for t, s in zip(times, snapshots)]
        character = self.browser.run("return Number(document.getElementById('chart-character').value)")
        if character < 11:
            assert state["points"]["character"] == [[t, str(s["figures"]["slots"][character][0])]
                                                    for t, s in zip(times, snapshots)], state["points"]
        assert [code for code, _ in state["skipped"]] == [code for _, code in skipped], state["skipped"]
        for (_, text), (name, _) in zip(state["skipped"], skipped):
            assert text.startswith(name + ": "), (text, name)
        # A copy of the same bytes as another names the one that stands for it.
        for code, text in state["skipped"]:
            if code == "same_bytes":
                name, other = text.split(": holds the same bytes as ")
                other = other[:-len(", which stands for it.")]
                assert other in [s["name"] for s in snapshots] and other != name, text


def each_file(test):
    """Before any file a plain line and nothing else (no red, no table of
    zeros); then every fixture through the file chooser, one after the
    other in one page."""
    state = test.state()
    assert state["code"] == "none" and state["source"] == "" and state["chosen"] == "", state
    assert state["reason"] == "No file chosen yet.", state
    assert state["reason_colour"] == state["text_colour"], state
    assert state["shown_hidden"] and state["history_hidden"], state
    for name in test.reasons:
        test.choose("file", name)
        test.expect_file(name)
    test.expect_no_problems()


def before_and_after(test):
    """Two copies chosen at once: the later shown and compared with the
    earlier, before -> after; then no change; then a restart where the
    battles fell."""
    os.utime(test.path("valid.sav"), (MAY_FIRST, MAY_FIRST))
    os.utime(test.path("after.sav"), (MAY_FIRST + DAY, MAY_FIRST + DAY))
    os.utime(test.path("long.sav"), (MAY_FIRST + 2 * DAY, MAY_FIRST + 2 * DAY))
    os.utime(test.path("same_figures.sav"), (MAY_FIRST + 3 * DAY, MAY_FIRST + 3 * DAY))
    test.choose_many([test.path("after.sav"), test.path("valid.sav")], 2)
    assert test.state()["chosen"] == "2 files: after.sav, valid.sav", test.state()["chosen"]
    test.expect_file("after.sav", source="history")
    test.expect_changes("valid.sav", "after.sav")
    assert len(test.state()["change_slots"]) == 2  # slots 0 and 7; hidden slot 10 not listed
    # Other bytes, the same figures: a snapshot of its own, no change.
    test.choose_many([test.path("valid.sav"), test.path("same_figures.sav")], 2)
    test.expect_changes("valid.sav", "same_figures.sav")
    # The same first bytes: one snapshot, shown alone; the other copy passed
    # over as the same bytes, named with the one that stands for it.
    test.browser.driver.find_element("id", "file").send_keys(test.path("valid.sav") + "\n" +
                                                             test.path("long.sav"))
    test.wait_idle("document.getElementById('history-view').hidden && "
                   "document.getElementById('chosen').textContent.includes('long.sav')", "one snapshot")
    state = test.state()
    assert state["changes_hidden"] and state["skipped"] == [
        ["same_bytes", "long.sav: holds the same bytes as valid.sav, which stands for it."]], state
    assert state["source"] == "Rating file: valid.sav (1396 bytes)", state["source"]
    test.choose_many([test.path("after.sav"), test.path("long.sav")], 2)
    state = test.state()
    assert state["change_summary"] == "Restart: a count went down (a fresh file) or a backup came back.", state
    assert state["change_slots"] == [] and state["history"][0]["step"] == "restart", state
    # An invalid copy is skipped, with its reason; one valid copy is shown alone.
    test.browser.driver.find_element("id", "file").send_keys(test.path("after.sav") + "\n" +
                                                             test.path("byte_sum.sav"))
    test.wait_idle("document.getElementById('skipped').textContent.includes('byte_sum.sav')", "the skipped copy")
    state = test.state()
    assert state["skipped"] == [["byte_sum_mismatch", state["skipped"][0][1]]], state["skipped"]
    assert state["changes_hidden"] and state["history_hidden"], state
    test.expect_no_problems()


DROP = """
const [names, contents, times] = arguments;
const transfer = new DataTransfer();
names.forEach((name, i) => transfer.items.add(new File([Uint8Array.from(atob(contents[i]),
    (c) => c.charCodeAt(0))], name, {lastModified: times[i]})));
document.getElementById("drop-file").dispatchEvent(new DragEvent("drop",
    {dataTransfer: transfer, bubbles: true, cancelable: true}));
"""


def drop_two_files(test):
    """Two files dropped at once: the older is the one before, whatever
    their order."""
    names = ["after.sav", "valid.sav"]
    contents = []
    for name in names:
        with open(test.path(name), "rb") as file:
            contents.append(base64.b64encode(file.read()).decode("ascii"))
    test.browser.run(DROP, names, contents, [2_000_000_000_000, 1_000_000_000_000])
    test.wait_history(2)
    test.expect_file("after.sav", source="dropped")
    test.expect_changes("valid.sav", "after.sav")
    test.expect_no_problems()


def folder_dropped(test):
    """A folder and a file dragged onto the page through the browser's own
    drag and drop: the file is taken, and the folder's .sav files with it;
    where this browser cannot list a dropped folder (its test harness's
    drags cannot), the folder is listed as unreadable and nothing breaks."""
    x, y = test.browser.run("const box = document.getElementById('drop-file').getBoundingClientRect();"
                            "return [box.x + box.width / 2, box.y + box.height / 2]")
    data = {"items": [], "files": [test.path("history"), test.path("after.sav")], "dragOperationsMask": 1}
    for kind in ["dragEnter", "dragOver", "drop"]:
        test.browser.driver.execute_cdp_cmd("Input.dispatchDragEvent", {"type": kind, "x": x, "y": y, "data": data})
    test.wait_idle("document.getElementById('chosen').textContent.includes('after.sav')", "the dropped files")
    state = test.state()
    if state["history_hidden"]:
        assert state["skipped"] and state["skipped"][0][0] == "unreadable", state["skipped"]
        assert state["skipped"][0][1].startswith("history: The file could not be read: "), state["skipped"]
        assert state["source"] == "Rating file: after.sav (%d bytes)" % os.path.getsize(test.path("after.sav"))
    else:
        paths = history_paths(test.folder) + [test.path("after.sav")]
        test.expect_history(paths, skipped=HISTORY_SKIPPED)
    test.expect_no_problems()


def folder_chooser(test):
    """A chosen folder: the .sav files directly in it and nothing else, as
    the report tool reads a folder; the history's table and charts against
    the independent reading, the skipped copy with its reason, and the CSV
    saved byte for byte as the report tool writes it."""
    paths = history_paths(test.folder)
    snapshots, _ = read_history(paths)
    test.browser.driver.find_element("id", "folder").send_keys(test.path("history"))
    test.wait_history(len(snapshots))
    test.expect_history(paths, skipped=HISTORY_SKIPPED)
    state = test.state()
    assert state["source"].startswith("The latest of %d snapshots: Rating file: %s (" % (
        len(snapshots), snapshots[-1]["name"])), state["source"]
    # The chart follows the character chosen for it.
    test.browser.run("const choice = document.getElementById('chart-character');"
                     "choice.value = '5'; choice.dispatchEvent(new Event('change'));")
    test.expect_history(paths, skipped=HISTORY_SKIPPED)
    # Few points, far apart: every dot painted.
    for chart in test.browser.run(CHARTS):
        assert chart["painted"] == sum(len(points) for points in chart["series"].values()), chart
    page_csv = test.saved_csv()
    native = test.tool.history_csv(paths)
    assert page_csv == native, "CSV differs:\n page:   %r\n native: %r" % (page_csv, native)
    assert page_csv.count(b"\r\n") == len(snapshots) + 1
    test.expect_no_problems()


# Every line the progress line says, in order, each with the frames drawn
# before it; and when the files were given (the drop's event).
PROGRESS = """
window.__progress = [];
window.__frames = 0;
const frame = () => { ++__frames; requestAnimationFrame(frame); };
requestAnimationFrame(frame);
addEventListener("drop", () => { window.__given = performance.now(); }, true);
const line = document.getElementById("progress");
new MutationObserver(() => line.textContent && __progress.push([line.textContent, __frames, performance.now()]))
    .observe(line, {childList: true, characterData: true, subtree: true});
"""


def long_history(test):
    """More copies than the module's memory holds at first (it is grown for
    them): the progress of the reading said batch by batch in a live
    region, every row there, the charts thinned to what they have room for
    with the last point kept, and the CSV still the tool's."""
    count = 1200
    folder = os.path.join(test.folder, "long")
    os.makedirs(folder, exist_ok=True)
    names, contents, times = [], [], []
    slots = dict(BEFORE)
    for i in range(count):
        slots = session(slots, [i % 3 * 2], 1 + i % 4)
        data = sealed(image_words(slots))
        name = "Rating-%04d.sav" % i
        seconds = MAY_FIRST + 3600 * i
        with open(os.path.join(folder, name), "wb") as file:
            file.write(data)
        os.utime(os.path.join(folder, name), (seconds, seconds))
        names.append(name)
        contents.append(base64.b64encode(data).decode("ascii"))
        times.append(seconds * 1000)
    test.browser.run(PROGRESS)
    test.browser.run(DROP, names, contents, times)
    test.wait_history(count)
    said, left, given = test.browser.run("return [__progress, document.getElementById('progress').textContent, "
                                         "__given]")
    # Each batch said as it is read (the last may be replaced before it is
    # seen), then the drawing, then nothing.
    texts = [text for text, _, _ in said]
    reading = ["Reading %s of 1,200 files" % format(n, ",") for n in range(0, count + 1, 50)]
    assert texts[0] == "Reading the files…" and texts[1:-1] in (reading, reading[:-1]) and \
        texts[-1] == "Showing what 1,200 files hold…" and left == "", said
    # Said at once, and drawn as the reading goes, not all at the end.
    assert said[0][2] - given < 100, (said[0], given)
    assert len({frames for text, frames, _ in said[1:-1]}) >= 5, said
    paths = [os.path.join(folder, name) for name in names]
    snapshots, _ = read_history(paths)
    state = test.state()
    rows = state["history"][::-1]
    assert [row["time"] for row in rows] == [s["time"] for s in snapshots]
    # Only the rows in view and a screen or so either side are laid out.
    assert state["history_table"]["most"] < 100, state["history_table"]["most"]
    # End reaches the oldest snapshot at once: the table has its whole
    # height before its rows are laid out.
    oldest = test.browser.run_async("""
        scrollTo(0, document.documentElement.scrollHeight);
        requestAnimationFrame(() => requestAnimationFrame(() => {
            const row = document.querySelector("#history tbody tr:last-child");
            const box = row.getBoundingClientRect();
            done([row.getAttribute("aria-rowindex"), box.top >= 0 && box.bottom <= innerHeight + 1]);
        }));""")
    assert oldest == [str(count + 1), True], oldest
    # Half way down the table its heading row is still in view, at the top.
    top = test.browser.run_async("""
        const table = document.getElementById("history");
        scrollTo(0, table.getBoundingClientRect().top + scrollY + table.offsetHeight / 2);
        requestAnimationFrame(() => requestAnimationFrame(() => done(table.tHead.getBoundingClientRect().top)));""")
    assert top == 0, top
    for row, snapshot in zip(rows, snapshots):
        assert row["battles"] == str(snapshot["figures"]["battles"]), (row, snapshot)
        assert row["average"] == str(snapshot["figures"]["average"]), (row, snapshot)
    # Thinned to at most two points a pixel column, the last kept.
    points = state["points"]["average"]
    width = test.browser.run("return document.querySelector('#charts svg').viewBox.baseVal.width")
    assert len(points) <= 2 * width + 2 and points[-1] == [snapshots[-1]["time"], str(snapshots[-1]["figures"]["average"])], \
        (len(points), points[-1])
    assert all(point in [[s["time"], str(s["figures"]["average"])] for s in snapshots] for point in points)
    assert test.browser.run("return __core.memory.buffer.byteLength") > test.browser.run(
        "return __core.history_end(0, 0)") + count * 272
    assert test.saved_csv() == test.tool.history_csv(paths), "the CSV of a long history differs"
    test.expect_no_problems()


# Copy names a spreadsheet would run as formulas, and a plain one.
FORMULA_NAMES = ['=HYPERLINK("http:x","y").sav', "+cmd.sav", "-2.sav", "@sum.sav", "\tgap.sav",
                 "plain.sav"]


def formula_names(test):
    """Dropped copies whose names begin as a formula does: the page's CSV is
    the tool's byte for byte, each such name behind a leading quote."""
    folder = os.path.join(test.folder, "formulas")
    os.makedirs(folder, exist_ok=True)
    slots, contents, times = dict(BEFORE), [], []
    for i, name in enumerate(FORMULA_NAMES):
        slots = session(slots, [0], 1 + i)
        data = sealed(image_words(slots))
        seconds = MAY_FIRST + 3600 * i
        with open(os.path.join(folder, name), "wb") as file:
            file.write(data)
        os.utime(os.path.join(folder, name), (seconds, seconds))
        contents.append(base64.b64encode(data).decode("ascii"))
        times.append(seconds * 1000)
    test.browser.run(DROP, FORMULA_NAMES, contents, times)
    test.wait_history(len(FORMULA_NAMES))
    page_csv = test.saved_csv()
    assert page_csv == test.tool.history_csv([os.path.join(folder, n) for n in FORMULA_NAMES]), page_csv
    rows = list(csv.reader(io.StringIO(page_csv.decode("utf-8-sig"), newline="")))[1:]
    # (A control character, the tab, shows as '?'.)
    assert [row[1] for row in rows] == ["'" + n.replace("\t", "?") for n in FORMULA_NAMES[:-1]] + \
        [FORMULA_NAMES[-1]], rows
    test.expect_no_problems()


# What each chart draws, read back from its elements: for each series its
# points' times and their titles' figures, the pieces of its line, and the
# restarts marked; the chart's text sizes as shown on the screen.
CHARTS = """
return Array.from(document.querySelectorAll("#charts svg.chart"), (chart) => ({
    series: Object.fromEntries(Array.from(chart.querySelectorAll("g[class]:not(.restart):not(.peak)"), (group) => [
        group.getAttribute("class"), Array.from(group.querySelectorAll("circle"), (point) =>
            [point.dataset.time, point.querySelector("title").textContent])])),
    lines: Array.from(chart.querySelectorAll("polyline"), (line) => line.getAttribute("class")),
    restarts: Array.from(chart.querySelectorAll("g.restart"), (mark) => mark.dataset.time),
    painted: chart.querySelectorAll("g:not(.peak) > circle:not(.quiet)").length,
    smallest_text: Math.min(...Array.from(chart.querySelectorAll("text"), (text) =>
        parseFloat(getComputedStyle(text).fontSize) * chart.getBoundingClientRect().width / chart.viewBox.baseVal.width)),
    axis: chart.querySelector("text:last-of-type").textContent,
    ticks: Array.from(chart.querySelectorAll("line.grid[data-time]"), (line) => Number(line.dataset.time)),
}));
"""


def season(count, restart):
    """`count` copies an hour apart of a player's season, seeded: one or two
    characters a session, a few battles each; at copy `restart` the file
    starts again (fewer battles). The win rate runs wide early on."""
    rng = random.Random(23)
    slots, seasons = {}, []
    for i in range(count):
        if i == restart:
            slots = {}
        slots = session(slots, rng.sample([0, 2, 4, 7], rng.choice([1, 2])), rng.randint(1, 5))
        if i % 37 == 5:  # now and then an evening of losses only
            rating, battles, wins, draws, losses = slots[0] if 0 in slots else (1500, 0, 0, 0, 0)
            slots[0] = (rating - 40, battles + 6, wins, draws, losses + 6)
        seasons.append(sealed(image_words(slots)))
    return seasons


def pictures(test):
    """A season of 900 copies with a restart: at this width each chart
    draws every series's lowest and highest value, the first and the last,
    each with its figures in its title; the line breaks at the restart,
    which is marked; no more than two points a pixel column; ticks at
    calendar steps in the viewer's time zone, named once; chart text at
    least 12 px as shown."""
    count, restart = 900, 610
    folder = os.path.join(test.folder, "season")
    os.makedirs(folder, exist_ok=True)
    names, contents, times = [], [], []
    for i, data in enumerate(season(count, restart)):
        names.append("Rating-%04d.sav" % i)
        seconds = MAY_FIRST + 3600 * i + 60 * (i % 7)
        with open(os.path.join(folder, names[-1]), "wb") as file:
            file.write(data)
        os.utime(os.path.join(folder, names[-1]), (seconds, seconds))
        contents.append(base64.b64encode(data).decode("ascii"))
        times.append(seconds * 1000)
    test.browser.driver.execute_cdp_cmd("Emulation.setTimezoneOverride", {"timezoneId": "Asia/Tokyo"})
    test.browser.run(DROP, names, contents, times)
    test.wait_history(count)
    snapshots, _ = read_history([os.path.join(folder, name) for name in names])
    assert [s["step"] for s in snapshots].count("restart") == 1 and snapshots[restart]["step"] == "restart"
    character = test.browser.run("return Number(document.getElementById('chart-character').value)")
    truth = {"average": [str(s["figures"]["average"]) for s in snapshots],
             "character": [str(s["figures"]["slots"][character][0]) for s in snapshots],
             "rate": [s["figures"]["win_rate"] for s in snapshots]}
    stamps = [s["time"] for s in snapshots]
    charts = test.browser.run(CHARTS)
    assert [sorted(chart["series"]) for chart in charts] == [["average", "character"], ["rate"]], charts
    width = test.browser.run("return document.querySelector('#charts svg').viewBox.baseVal.width")
    for chart in charts:
        assert chart["restarts"] == [stamps[restart]], chart["restarts"]
        assert chart["smallest_text"] >= 12 - 1e-6, chart["smallest_text"]
        # Ticks at local midnight in Tokyo, a day or a week or two apart.
        assert chart["axis"] == {"en-US": "times in UTC+09:00", "ja": "時刻は UTC+09:00"}[test.browser.language]
        ticks = chart["ticks"]
        assert len(ticks) >= 2 and all((t + 9 * 3600) % DAY == 0 for t in ticks), ticks
        assert len({b - a for a, b in zip(ticks, ticks[1:])}) == 1 and ticks[1] - ticks[0] in (DAY, 2 * DAY, 7 * DAY, 14 * DAY), ticks
        for name, points in chart["series"].items():
            # Read back from the titles: "YYYY-MM-DD HH:MM: Name value".
            values = [float(title.rsplit(" ", 1)[1]) for _, title in points]
            all_values = [float(v) for v in truth[name]]
            assert min(values) == min(all_values) and max(values) == max(all_values), (name, width)
            for (time_, title), value in zip(points, values):
                assert value == float(truth[name][stamps.index(time_)]), (name, time_, title)
            assert points[0][0] == stamps[0] and points[-1][0] == stamps[-1], name
            # Both sides of the restart, as two lines.
            assert stamps[restart - 1] in [t for t, _ in points] and stamps[restart] in [t for t, _ in points]
            assert chart["lines"].count("line " + name) == 2, chart["lines"]
            assert len(points) <= 2 * width + 4 and len(points) < count, (name, len(points), width)
        # Too many to be told apart: none painted.
        assert chart["painted"] == 0, chart["painted"]
    # The table names the zone its times are in.
    assert "UTC+09:00" in test.state()["history_table"]["name"]
    test.expect_no_problems()


# Every label of each chart: its text, its box in the chart's units, and
# the restart lines' places.
CHART_LABELS = """
return Array.from(document.querySelectorAll("#charts svg.chart"), (chart) => ({
    size: [chart.viewBox.baseVal.width, chart.viewBox.baseVal.height],
    plot: chart.dataset.plot.split(" ").map(Number),
    restarts: Array.from(chart.querySelectorAll("g.restart"), (mark) => [mark.dataset.time,
        mark.querySelector("line").x1.baseVal.value, mark.querySelector("text") !== null]),
    labels: Array.from(chart.querySelectorAll(".restart text, .peak text"), (text) => {
        const box = text.getBBox();
        return [text.parentNode.getAttribute("class"), text.textContent, box.x, box.y, box.width, box.height];
    }),
}));
"""


def chart_labels(test):
    """Two runs of play, each ending in a peak just before a restart, the
    last snapshot a restart: every restart and peak label whole inside its
    chart, apart from the others, and no restart line through a peak's
    label; the newest restart is named."""
    slots, datas = {}, []
    for i in range(40):
        if i in (20, 39):
            slots = {}
        slots = session(slots, [4] if i == 39 else [0], 3 if i < 20 else 5)
        datas.append(sealed(image_words(slots)))
    names = ["Rating-%02d.sav" % i for i in range(40)]
    times = [(MAY_FIRST + 3600 * i) * 1000 for i in range(40)]
    test.browser.run(DROP, names, [base64.b64encode(data).decode("ascii") for data in datas], times)
    test.wait_history(40)
    charts = test.browser.run(CHART_LABELS)
    assert len(charts) == 2, charts
    for chart in charts:
        (width, height), bottom = chart["size"], chart["plot"][3]
        assert [named for _, _, named in chart["restarts"]][-1], ("the newest restart is not named", chart)
        labels = chart["labels"]
        for kind, text, x, y, w, h in labels:
            assert x >= -0.5 and y >= -0.5 and x + w <= width + 0.5 and y + h <= height + 0.5, (text, x, y, w, h, width)
            if kind.startswith("peak"):
                assert y + h <= bottom + 0.5, (text, y + h, bottom)
                for _, at, _ in chart["restarts"]:
                    assert not x < at < x + w, ("a restart line through", text, x, w, at)
        for k, (_, a, ax, ay, aw, ah) in enumerate(labels):
            for _, b, bx, by, bw, bh in labels[k + 1:]:
                assert ax + aw <= bx + 0.5 or bx + bw <= ax + 0.5 or ay + ah <= by + 0.5 or by + bh <= ay + 0.5, \
                    ("overlapping labels", a, b, width)
    test.expect_no_problems()


def copy_as_text(test):
    """"Copy as text": the record as a few plain lines, each character who
    played on one, and the latest session; on the clipboard and shown on
    the page, against the tool's figures."""
    os.utime(test.path("valid.sav"), (MAY_FIRST, MAY_FIRST))
    os.utime(test.path("after.sav"), (MAY_FIRST + 3600, MAY_FIRST + 3600))
    test.browser.driver.execute_cdp_cmd("Emulation.setTimezoneOverride", {"timezoneId": "UTC"})
    test.choose_many([test.path("valid.sav"), test.path("after.sav")], 2)
    test.browser.driver.execute_cdp_cmd("Browser.grantPermissions", {
        "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    test.browser.driver.find_element("id", "copy-text").click()
    test.browser.wait_for("document.getElementById('copy-state').textContent !== ''", "the copy")
    native = test.tool.figures(test.path("after.sav"))
    change = test.tool.changes(test.path("valid.sav"), test.path("after.sav"))
    lines = ["Overall: Battles %d, Wins %d, Losses %d, Draws %d, Disconnections %d, Win rate %s%%, "
             "Average rating %s" % (native["total_battles"], native["total_wins"], native["total_losses"],
                                    native["total_draws"], native["total_disconnects"],
                                    native["win_rate"]["percent"], native["average_rating_text"])]
    lines += ["%s: Battles %d, Wins %d, Losses %d, Draws %d, Rating %d" % (
        slot["name"], slot["battles"], slot["wins"], slot["losses"], slot["draws"], slot["rating"])
        for slot in native["slots"] if slot["battles"] > 0]
    # One session of the two copies: what the step between them played.
    session = test.saved_csv("sessions-csv", "quillmere-sessions.csv").decode("utf-8-sig").split("\r\n")[1].split(",")
    assert session[4:6] == [str(change["total_battles"]), str(change["total_wins"])], (session, change)
    # The session's figures in the core's order, with the characters played
    # as the tool's sessions table gives them.
    played = subprocess.run([test.tool.path, "--history", "--sessions", test.path("valid.sav"), test.path("after.sav")],
                            capture_output=True, env=dict(os.environ, TZ="UTC")).stdout.decode().splitlines()[1]
    points = int(session[13])
    lines.append("Session 2024-05-01 19:00 – 20:00: Snapshots %s, Restarts %s, Battles %s, Wins %s, Losses %s, "
                 "Draws %s, Disconnections %s, Win rate %s%%, Average rating %s → %s, Best win streak %s, "
                 "Rating points %s, Characters played %s" % tuple(
                     session[2:13] + ["%+d" % points if points else "0", played.split("  ")[-1]]))
    text = "\n".join(lines) + "\n"
    assert test.browser.run("return document.getElementById('copy-shown').textContent") == text
    assert test.browser.run("return document.getElementById('copy-state').textContent") == \
        "Copied: these lines are on the clipboard.", test.browser.run("return document.getElementById('copy-state').textContent")
    assert test.browser.run_async("navigator.clipboard.readText().then(done, (e) => done(String(e)))") == text
    # A damaged file's text says first that it is not valid and why, in the
    # page's words, before its default figures.
    for name in ("byte_sum.sav", "picture.png"):
        test.choose("file", name)
        test.browser.driver.find_element("id", "copy-text").click()
        test.browser.wait_for("document.getElementById('copy-shown').textContent.includes(%s)"
                              % json.dumps(name == "picture.png" and "PNG" or "byte sum"), "the damaged copy")
        copied = test.browser.run("return document.getElementById('copy-shown').textContent").split("\n")
        said = test.browser.run("return [document.getElementById('reason').textContent, "
                                "document.getElementById('reason-detail').textContent]")
        assert copied[:len([line for line in said if line])] == [line for line in said if line], (copied, said)
        assert copied[0].startswith("The file is not valid: ") or copied[0].startswith("This is not a rating file"), \
            copied
        assert any(line.startswith("Overall: Battles 0") for line in copied), copied
    test.expect_no_problems()


SESSIONS_HEADER = (b"start,end,snapshots,restarts,battles,wins,losses,draws,disconnections,win_rate,"
                   b"average_rating_before,average_rating_after,best_win_streak,rating_points")
# Battles each copy of the evenings adds: 1 is a win alone, which a run of
# wins goes on with; 2 a win and a loss, which ends it. Copies 2 to 6 make
# the longest run (5), the last three the streak now (3 wins); copy 16 is a
# fresh file.
EVENING_STEPS = [1, 2, 1, 1, 1, 1, 1, 2, 3, 2, 1, 2, 2, 3, 1, 2, 1, 1, 2, 1, 2, 3, 2, 1, 2, 2, 2, 1, 1, 1]


def evenings_figures(test):
    """Ten evenings of three copies an hour apart, one restart: the
    sessions' table and CSV (the tool's bytes), the streak now, the longest
    win run and each character's peak beside the record and in the chart."""
    folder = os.path.join(test.folder, "evenings")
    os.makedirs(folder, exist_ok=True)
    slots, paths = dict(BEFORE), []
    for i, more in enumerate(EVENING_STEPS):
        slots = session({} if i == 16 else slots, [i % 3 * 2], more)
        paths.append(os.path.join(folder, "copy %02d.sav" % i))
        with open(paths[-1], "wb") as file:
            file.write(sealed(image_words(slots)))
        seconds = MAY_FIRST + i // 3 * DAY + i % 3 * 3600
        os.utime(paths[-1], (seconds, seconds))
    snapshots, _ = read_history(paths)
    test.choose_many(paths, len(snapshots))
    table = test.browser.run_async(HISTORY_ROWS, "sessions")
    page_csv = test.saved_csv("sessions-csv", "quillmere-sessions.csv")
    native = subprocess.run([test.tool.path, "--history", "--sessions", "--csv", *paths], capture_output=True)
    # The page's CSV is the tool's, byte for byte; its rows read here from the copies too.
    assert native.returncode == 0, native.stderr
    assert page_csv == native.stdout, "sessions CSV differs:\n page:   %r\n native: %r" % (page_csv, native.stdout)
    # The note names the gap in the core's words, the one the sessions are cut by.
    note = test.browser.run("return document.querySelector('[data-word=sessions_note]').textContent")
    assert note == "A session ends where more than 4 hours pass before the next snapshot.", note
    lines = page_csv.split(b"\r\n")
    assert lines[0] == b"\xef\xbb\xbf" + SESSIONS_HEADER and lines[-1] == b"" and len(lines) == 12, lines
    for evening, line in enumerate(lines[1:-1]):
        own = snapshots[3 * evening: 3 * evening + 3]
        before = snapshots[max(0, 3 * evening - 1)]["figures"]
        played = sum(s["figures"]["battles"] - b["figures"]["battles"] for b, s in
                     zip([snapshots[max(0, 3 * evening - 1)]] + own, own) if s["step"] == "change")
        values = line.decode().split(",")
        assert values[:5] == [own[0]["time"], own[2]["time"], "3", str(sum(s["step"] == "restart" for s in own)),
                              str(played)], (evening, values)
        assert values[10:12] == [str(before["average"]), str(own[2]["figures"]["average"])], (evening, values)
    # The table holds the CSV's rows, the newest first.
    rows = [line.split(",") for line in page_csv.decode("utf-8-sig").split("\r\n")[1:-1]][::-1]
    assert [row["start"] for row in table["rows"]] == [row[0] for row in rows], table
    # Each cell the CSV's figure, in the core's order, as the tool's table
    # shows it; then the characters played, as the tool's table gives them.
    text = subprocess.run([test.tool.path, "--history", "--sessions", *paths], capture_output=True,
                          env=dict(os.environ, TZ="UTC")).stdout.decode("utf-8").splitlines()[1:][::-1]
    for shown, row, line in zip(table["rows"], rows, text):
        assert [shown[name] for name in ("snapshots", "restarts", "battles", "wins", "losses", "draws",
                                         "disconnections", "win_rate", "average_rating_before", "best_win_streak",
                                         "rating_points")] == \
            row[2:9] + [row[9] + "%", row[10] + " → " + row[11], row[12], "%+d" % int(row[13]) if int(row[13]) else "0"], \
            (shown, row)
        assert line.endswith("  " + shown["played"]) and shown["played"], (line, shown["played"])
    assert "UTC+00:00" in table["name"], table["name"]
    # Beside the record, as the tool says them (its JSON), each with what it
    # counts; each peak's rating the highest of any snapshot where it played.
    beside = test.browser.run("return Array.from(document.querySelectorAll('#evening dd[data-field]'), (dd) => "
                              "[dd.previousElementSibling.textContent, dd.textContent, "
                              "dd.nextElementSibling.className])")
    tool = json.loads(subprocess.run([test.tool.path, "--history", "--json", *paths], capture_output=True).stdout)
    minute = lambda stamp: stamp.replace("T", " ")[:16]  # noqa: E731
    longest = tool["streaks"]["longest_win"]
    expected = [["Streak", "+3"], ["Longest win run", "5, %s – %s" % (minute(longest["start"]), minute(longest["end"]))]]
    average = tool["peaks"]["average_rating"]
    assert average["rating"] == max(s["figures"]["average"] for s in snapshots if s["figures"]["battles"] > 0)
    expected.append(["Peak: Average rating", "%s, %s" % (average["rating_text"], minute(average["time"]))])
    names = [slot["name"] for slot in test.state()["slots"]]
    for peak in tool["peaks"]["slots"]:
        k = names.index(peak["name"])
        assert peak["rating"] == max(s["figures"]["slots"][k][0] for s in snapshots if s["figures"]["slots"][k][1] > 0)
        expected.append(["Peak: " + peak["name"], "%d, %s" % (peak["rating"], minute(peak["time"]))])
    assert [pair[:2] for pair in beside] == expected and all(pair[2] == "note" for pair in beside), beside
    # The chart marks the peak of each line at its first snapshot.
    character = test.browser.run("return Number(document.getElementById('chart-character').value)")
    marks = test.browser.run("return Array.from(document.querySelectorAll('#charts g.peak'), (mark) => "
                             "[mark.getAttribute('class'), mark.dataset.time])")
    first_peak = lambda values: snapshots[values.index(max(values))]["time"]  # noqa: E731
    assert marks == [["peak average", first_peak([s["figures"]["average"] for s in snapshots])],
                     ["peak character", first_peak([s["figures"]["slots"][character][0] for s in snapshots])]], marks
    test.expect_no_problems()


COPIES_KEPT = """
const request = indexedDB.open("quillmere");
request.onsuccess = () => {
    const count = request.result.transaction("copies").objectStore("copies").count();
    count.onsuccess = () => { request.result.close(); done(count.result); };
};
request.onerror = () => done(-1);
"""


def remember(test):
    """Kept in the browser's database when asked: the history is back after
    a reload. Unticked, nothing new is kept and what is kept stays (not
    shown) unless the player says to forget it; ticked again, it is back.
    After forget it is gone."""
    paths = history_paths(test.folder)
    snapshots, _ = read_history(paths)
    count = len(snapshots)
    said = "document.getElementById('remember-state').textContent === %s"
    idle = "document.getElementById('output').getAttribute('aria-busy') === 'false'"
    checked = "return document.getElementById('remember').checked"

    def kept(expected):
        deadline = time.monotonic() + 30
        while test.browser.run_async(COPIES_KEPT) != expected and time.monotonic() < deadline:
            time.sleep(0.2)
        assert test.browser.run_async(COPIES_KEPT) == expected

    def answer(control, button, question=True):
        test.browser.driver.find_element("id", control).click()
        if question:
            test.browser.wait_for("!document.getElementById('forget-ask').hidden", "the question")
            assert test.browser.run("return document.getElementById('forget-question').textContent") == \
                "Forget the %d snapshots kept on this device?" % count
            test.browser.driver.find_element("id", button).click()

    test.choose_many(paths, count)
    test.browser.driver.refresh()
    test.browser.wait_for(idle, "the page")
    assert test.state()["shown_hidden"], "a history came back without remember"
    test.choose_many(paths, count)
    test.browser.driver.find_element("id", "remember").click()
    kept(count)
    before = test.state()["history"]
    test.browser.driver.refresh()
    test.wait_history(count)
    assert test.browser.run(checked)
    assert test.state()["history"] == before
    test.expect_history(paths)
    # Unticked, answered No: unticked it stays, what is kept stays kept, and
    # a file chosen now is not stored; on the next visit nothing is shown.
    answer("remember", "forget-no")
    test.browser.wait_for(said % json.dumps("Nothing new will be kept; the %d snapshots kept stay, and come back "
                                            "when Remember is ticked." % count), "kept")
    assert not test.browser.run(checked)
    test.choose("file", "after.sav")
    kept(count)
    test.browser.driver.refresh()
    test.browser.wait_for(idle, "the page")
    state = test.state()
    assert state["shown_hidden"] and not test.browser.run(checked), "kept copies shown while not remembering"
    kept(count)
    # Ticked again: what was kept is back, beside the file chosen.
    test.choose("file", "after.sav")
    test.browser.driver.find_element("id", "remember").click()
    test.wait_history(count + 1)
    kept(count + 1)
    # Forget asks too: No changes nothing, yes removes them all and stops
    # remembering, and the page says what went.
    count += 1
    answer("forget", "forget-no")
    test.browser.wait_for(said % json.dumps("Nothing was forgotten: %d snapshots stay kept." % count), "kept")
    assert test.browser.run(checked)
    kept(count)
    answer("forget", "forget-yes")
    test.browser.wait_for(said % json.dumps("Forgot %d snapshots: nothing is kept on this device now." % count),
                          "what was forgotten")
    assert not test.browser.run(checked)
    kept(0)
    answer("forget", None, question=False)
    test.browser.wait_for(said % json.dumps("Nothing is kept on this device."), "nothing kept")
    test.browser.driver.refresh()
    test.browser.wait_for(idle, "the page")
    state = test.state()
    assert state["code"] == "none" and state["shown_hidden"] and state["history_hidden"], state
    test.expect_no_problems()


def chosen_is_judged(test):
    """With copies remembered, the file or files just chosen are the ones
    judged: a damaged file in red with its reason, a copy with the bytes of
    a remembered one, a copy from the middle of the season with its own
    report, compared with the snapshot before it in the whole history, and
    of several the latest of them. What is remembered joins the history
    only."""
    middle = os.path.join("history", 'later, "two".sav')
    season = [path for path in history_paths(test.folder) if path != test.path(middle)]
    remembered, _ = read_history(season)
    test.choose_many(season, len(remembered))
    test.browser.driver.find_element("id", "remember").click()
    deadline = time.monotonic() + 30
    while test.browser.run_async(COPIES_KEPT) != len(remembered) and time.monotonic() < deadline:
        time.sleep(0.2)
    times = {name: os.path.getmtime(test.path(name)) for name in ["valid.sav", "after.sav", "odd.sav"]}
    try:
        # Each alone: its own verdict; the history holds what is remembered.
        os.utime(test.path("valid.sav"), (MAY_FIRST + DAY // 4, MAY_FIRST + DAY // 4))
        for name in ["byte_sum.sav", "valid.sav"]:
            test.choose("file", name)
            test.expect_file(name)
            state = test.state()
            assert state["changes_hidden"] and len(state["history"]) == len(remembered), state["history"]
        # A copy between remembered ones.
        test.reasons[middle] = ("valid", 0, 0)
        test.browser.driver.find_element("id", "file").send_keys(test.path(middle))
        test.wait_history(len(remembered) + 1)
        test.expect_file(middle, source="history")
        assert test.state()["source"] == "Rating file: %s (1396 bytes)" % os.path.basename(middle)
        test.expect_changes(os.path.join("history", "evening.sav"), middle)
        # Several: the latest of them, though later ones are remembered.
        os.utime(test.path("after.sav"), (MAY_FIRST + DAY // 3,) * 2)
        os.utime(test.path("odd.sav"), (MAY_FIRST - DAY,) * 2)
        test.choose_many([test.path("after.sav"), test.path("odd.sav")], len(remembered) + 3)
        test.expect_file("after.sav", source="several")
        test.expect_changes(os.path.join("history", HISTORY[0][0]), "after.sav")
    finally:
        for name, seconds in times.items():
            os.utime(test.path(name), (seconds, seconds))
    test.expect_no_problems()


# The browser's file picker replaced: a handle whose file is whichever
# window.__file says, so the test decides what each read finds.
STAND_IN = """
const [names, contents, times] = arguments;
window.__files = names.map((name, i) => new File([Uint8Array.from(atob(contents[i]), (c) => c.charCodeAt(0))],
    name, {lastModified: times[i]}));
window.__file = 0;
window.showOpenFilePicker = async () => [{kind: "file", name: "Rating.sav", getFile: async () => __files[__file]}];
"""


def following(test):
    """Following a file while playing: each new valid copy is added to the
    history; a half-written one never is."""
    with open(test.path("valid.sav"), "rb") as file:
        first = file.read()
    with open(test.path("after.sav"), "rb") as file:
        second = file.read()
    third = sealed(image_words(session(AFTER, [2], 2), disconnects=3))
    half = second[:700] + first[700:]  # a save caught half way
    copies = [first, half, second, third]
    times = [MAY_FIRST * 1000 + i * 60_000 for i in range(4)]
    test.browser.run(STAND_IN, ["Rating.sav"] * 4, [base64.b64encode(c).decode() for c in copies], times)
    test.browser.driver.find_element("id", "follow").click()
    test.wait_idle("document.getElementById('source').textContent.includes(' Rating.sav (')", "the first read")
    assert test.state()["history_hidden"]
    test.browser.run("window.__file = 1")
    test.browser.wait_for("document.getElementById('follow-state').textContent.startsWith('Waiting')",
                          "the half-written copy to be passed over")
    test.browser.run("window.__file = 2")
    test.wait_history(2)
    test.browser.run("window.__file = 3")
    test.wait_history(3)
    rows = test.state()["history"][::-1]
    assert [row["battles"] for row in rows] == [str(int.from_bytes(c[8:12], "little")) for c in
                                                (first, second, third)], rows
    assert [row["time"] for row in rows] == [time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(t // 1000))
                                             for t in (times[0], times[2], times[3])], rows
    test.browser.driver.find_element("id", "follow").click()
    test.expect_no_problems()


def keyboard_and_selection(test):
    """The choosers and controls are reached with the Tab key in order and
    named by their labels; the report can be selected and copied as it
    is."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
    test.choose("file", "valid.sav")
    driver = test.browser.driver
    test.browser.run("document.activeElement.blur(); window.getSelection().removeAllRanges();")
    reached = []
    for _ in range(6):
        ActionChains(driver).send_keys(Keys.TAB).perform()
        reached.append(test.browser.run("return document.activeElement.id"))
    assert reached == ["file", "folder", "remember", "forget", "follow", "report"], reached
    labels = test.browser.run("return ['file', 'folder'].map((id) => "
                              "document.getElementById(id).labels[0].textContent.trim())")
    assert "Choose one or more files, or drop files or a folder here" in labels[0], labels
    assert "Choose a folder" in labels[1], labels
    selected = test.browser.run("""
        const range = document.createRange();
        range.selectNodeContents(document.getElementById("report"));
        window.getSelection().addRange(range);
        return window.getSelection().toString();""")
    # The selection keeps every CR LF but the last, which browsers trim.
    report = test.tool.report(test.path("valid.sav"))
    assert report.endswith("\r\n") and selected == report[:-2], repr(selected[-80:])
    test.expect_no_problems()


def japanese(test):
    """A Japanese browser gets the page's and the reasons' Japanese words,
    and a history's changes in them."""
    test.choose("file", "byte_sum.sav")
    state = test.state()
    found, expected = test.reasons["byte_sum.sav"][1:]
    assert test.browser.run("return document.documentElement.lang") == "ja"
    assert state["reason"] == "ファイルは無効です: バイト合計が一致しない (記録値 %d、計算値 %d)。" \
        "表示しているのは既定の値です。" % (found, expected), state["reason"]
    assert state["report"] == test.tool.report(test.path("byte_sum.sav"))
    assert state["pictures"][1].startswith("鴇ヶ峰 瑛士: 対戦数 0"), state["pictures"][1]
    # Sentences joined as Japanese joins them: no space after a closing mark.
    test.choose("file", "picture.png")
    reason = test.state()["reason"]
    assert reason.startswith("レーティングファイルではありません（PNG") and "。表示" in reason and \
        "。 " not in reason, reason
    paths = [test.path("valid.sav"), test.path("after.sav")]
    test.choose_many(paths, 2)
    newest = read_history(paths)[0][-1]
    change = newest["change"]
    assert newest["step"] == "change", newest
    assert test.state()["history"][0]["change"] == "対戦数 %s、勝ち %s、負け %s、引き分け %s、切断 %s、平均RP %s" % \
        tuple(signed(change[name]) for name in CHANGED), test.state()["history"]
    test.expect_no_problems()


def policy(test):
    """The page allows its own script and style by hash and nothing else."""
    content = test.browser.run("return document.querySelector("
                               "'meta[http-equiv=Content-Security-Policy]').content")
    assert "default-src 'none'" in content and "unsafe-inline" not in content, content
    assert content.count("'sha256-") == 2 and "'wasm-unsafe-eval'" in content, content
    with open(test.page, encoding="utf-8") as file:
        assert "data:application" not in file.read()


def states(test):
    """The page's states, each with how to reach it from the one before:
    empty, one file, a comparison, a history, its record copied as text,
    asked whether to forget it, an invalid file (once it is forgotten)."""
    paths = history_paths(test.folder)
    snapshots, _ = read_history(paths)

    def click(control, condition, what):
        test.browser.driver.find_element("id", control).click()
        test.browser.wait_for(condition, what)

    def ask_to_forget():
        click("remember", "true", "remember")
        deadline = time.monotonic() + 30
        while test.browser.run_async(COPIES_KEPT) != len(snapshots) and time.monotonic() < deadline:
            time.sleep(0.2)
        click("forget", "!document.getElementById('forget-ask').hidden", "the question")

    def forget_and_choose(name):
        click("forget-yes", "!document.getElementById('remember').checked", "forgetting")
        test.choose("file", name)

    return [("empty", lambda: None),
            ("one file", lambda: test.choose("file", "valid.sav")),
            ("a comparison", lambda: test.choose_many([test.path("valid.sav"), test.path("after.sav")], 2)),
            ("a history", lambda: test.choose_many(paths, len(snapshots))),
            ("copied as text", lambda: click("copy-text", "!document.getElementById('copy-shown').hidden", "copy")),
            ("asked to forget", ask_to_forget),
            ("an invalid file", lambda: forget_and_choose("picture.png"))]


def each_state(test):
    """In every state the accessibility audit finds nothing, and on a
    phone nothing but the report text is wider than its box."""
    found = []
    for title, reach in states(test):
        reach()
        found += ["%s: %s" % (title, line) for line in test.browser.audit()]
        if test.browser.phone:
            found += ["%s: wider than its box: %s" % (title, line) for line in test.browser.run(OVERFLOWING)]
    # Each level of heading smaller than the one above it.
    sizes = test.browser.run("return ['h1', 'h2', 'h3'].map((name) => "
                             "parseFloat(getComputedStyle(document.querySelector(name)).fontSize))")
    if not sizes[0] > sizes[1] > sizes[2]:
        found.append("headings h1, h2, h3 of %s px" % sizes)
    # Every control shown at least 24 px tall, the Remember box too.
    small = test.browser.run("""return Array.from(document.querySelectorAll("button, select, #remember"))
        .filter((control) => control.getClientRects().length > 0 && control.getBoundingClientRect().height < 24)
        .map((control) => control.id + " " + control.getBoundingClientRect().height);""")
    found += ["a control under 24 px: %s" % control for control in small]
    # On a phone the next tap under "Remember" is not Forget.
    gap = test.browser.run("return document.getElementById('forget').getBoundingClientRect().top - "
                           "document.getElementById('remember').closest('label').getBoundingClientRect().bottom")
    if gap < 24:
        found.append("Forget only %.1f px under Remember" % gap)
    assert not found, "\n  ".join(found)
    test.expect_no_problems()


# Characters a Japanese line never begins with: closing brackets and marks,
# the prolonged sound mark, small kana.
CLOSING = "、。，．・：；？！ー）」』】〕〉》〙〗ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮ…"

# The first character of every line of the page's text outside the report
# and the pictures: where a character's box starts below the one before.
LINE_STARTS = """
const report = document.getElementById("report");
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, (node) =>
    report.contains(node) || node.parentElement.closest("svg, script, [hidden]") ||
    node.parentElement.offsetParent === null ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT);
const range = document.createRange();
const starts = [];
let before = null;
for (let node; (node = walker.nextNode());) {
    for (let i = 0; i < node.data.length; ++i) {
        range.setStart(node, i);
        range.setEnd(node, i + 1);
        const box = range.getClientRects()[0];
        if (!box || node.data[i].trim() === "") {
            continue;
        }
        if (before && box.top > before.top + before.height / 2) {
            starts.push([node.data[i], node.data.slice(Math.max(0, i - 8), i + 8)]);
        }
        before = box;
    }
}
return starts;
"""


def sideways(test):
    """Nothing on the page is wider than its box or the screen, in any
    state, but the report text, which keeps its lines; no Japanese line
    begins with a closing mark."""
    found = []
    for title, reach in states(test):
        reach()
        found += ["%s: wider than its box: %s" % (title, line) for line in test.browser.run(OVERFLOWING)]
        if test.browser.run("return document.documentElement.lang") == "ja":
            found += ["%s: a line begins with %r: %r" % (title, mark, around)
                      for mark, around in test.browser.run(LINE_STARTS) if mark in CLOSING]
    assert not found, "\n  ".join(found)
    test.expect_no_problems()


CASES = [("each file", each_file, "en-US"), ("before and after", before_and_after, "en-US"),
         ("two files dropped", drop_two_files, "en-US"),
         ("a folder and a file dragged", folder_dropped, "en-US"),
         ("a folder and its history", folder_chooser, "en-US"),
         ("a long history", long_history, "en-US"),
         ("names a spreadsheet would run", formula_names, "en-US"),
         ("remembered on this device", remember, "en-US"),
         ("the file chosen is the file judged", chosen_is_judged, "en-US"),
         ("copy as text", copy_as_text, "en-US"),
         ("the evening's figures", evenings_figures, "en-US"),
         ("pictures keep every extreme, desktop", pictures, "en-US"),
         ("pictures keep every extreme, 390 px", pictures, "en-US", {"phone": True}),
         ("pictures keep every extreme, 320 px", pictures, "ja", {"screen": (320, 640, True)}),
         ("following a file", following, "en-US"),
         ("keyboard and selection", keyboard_and_selection, "en-US"),
         ("Japanese words", japanese, "ja"), ("content security policy", policy, "en-US")]
# Every state in both languages, on a desktop and on a phone, and in dark
# colours.
CASES += [("every state, %s, %s" % (language, "phone" if phone else "desktop"), each_state, language,
           {"phone": phone}) for language in ("en-US", "ja") for phone in (False, True)]
CASES += [("every state, en-US, desktop, dark", each_state, "en-US", {"dark": True}),
          ("every state, ja, phone, dark", each_state, "ja", {"phone": True, "dark": True})]
# Screens from the narrowest phone up, and a 1280 px window at 200% zoom (as
# wide in CSS pixels as 640, at twice the pixels to each), in both languages.
SCREENS = [("320 px", {"screen": (320, 640, True)}), ("390 px", {"screen": (390, 844, True)}),
           ("640 px", {"screen": (640, 900, True)}),
           ("200% zoom", {"screen": (640, 500, False), "scale": 2}),
           ("900 px", {"screen": (900, 900, False)})]
CASES += [("nothing sideways, %s, %s" % (language, title), sideways, language, options)
          for language in ("en-US", "ja") for title, options in SCREENS]
CASES += [("chart labels, %s, %s" % (language, title), chart_labels, language, options)
          for language in ("en-US", "ja") for title, options in SCREENS[:2] + [
              ("1280 px", {"screen": (1280, 900, False)}), SCREENS[3]]]


def main():
    page, tool = sys.argv[1], Tool(sys.argv[2])
    # Only the cases whose titles hold one of these words, when given.
    chosen = sys.argv[3:]
    failed = 0
    with tempfile.TemporaryDirectory(prefix="quillmere-page-") as folder:
        reasons = write_fixtures(folder)
        for title, case, language, *options in CASES:
            if chosen and not any(word in title for word in chosen):
                continue
            downloads = tempfile.mkdtemp(prefix="downloads-", dir=folder)
            with Browser(language=language, downloads=downloads, **(options[0] if options else {})) as browser:
                try:
                    browser.open(page)
                    case(PageTest(browser, page, tool, folder, reasons))
                    print("ok   %s" % title)
                except PageFailure as failure:  # it holds the browser's transcript
                    failed += 1
                    print("FAIL %s: %s" % (title, failure))
                except AssertionError as failure:
                    failed += 1
                    where = traceback.extract_tb(failure.__traceback__)[-1]
                    print("FAIL %s: line %d: %s\n%s" % (title, where.lineno, failure, browser.transcript()))
    print("%d of %d page cases failed" % (failed, len(CASES)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
