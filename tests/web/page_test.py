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
import json
import os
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

    def history_csv(self, paths):
        result = subprocess.run([self.path, "--history", "--csv", *paths], capture_output=True, timeout=60)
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
    history: history ? Array.from(history.tBodies[0].rows, (row) => Object.assign(fields(row),
        {time: row.dataset.time, step: row.dataset.step, file: row.dataset.file})) : [],
    points: Object.fromEntries(Array.from(document.querySelectorAll("#charts svg g[class]"), (group) =>
        [group.getAttribute("class"), Array.from(group.querySelectorAll("circle"),
            (point) => [point.dataset.time, point.dataset.value])])),
};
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
        return self.browser.run(PAGE_STATE)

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
                       ".tBodies[0].rows.length === %d" % rows, "a history of %d snapshots" % rows)

    def saved_csv(self):
        """Saves the history as CSV through the page's control; the bytes
        the browser wrote."""
        saved = os.path.join(self.browser.downloads, "quillmere-history.csv")
        if os.path.exists(saved):
            os.remove(saved)
        self.browser.driver.find_element("id", "history-csv").click()
        deadline = time.monotonic() + 30
        while not os.path.exists(saved) and time.monotonic() < deadline:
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
        assert " " + old + "." in state["earlier"], state["earlier"]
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
        rows = state["history"]
        assert [row["time"] for row in rows] == [s["time"] for s in snapshots], (rows, snapshots)
        assert [row["file"] for row in rows] == [s["name"] for s in snapshots], rows
        for row, snapshot in zip(rows, snapshots):
            figures = snapshot["figures"]
            for name in ["battles", "wins", "losses", "draws", "disconnects"]:
                assert row[name] == str(figures[name]), (name, row, figures)
            assert row["win_rate"] == figures["win_rate"] + "%", (row, figures)
            assert row["average"] == str(figures["average"]), (row, figures)
            assert row["step"] == snapshot["step"], (row, snapshot)
            if snapshot["step"] == "restart":
                assert row["change"] == "restart" and row["played"] == "", row
            elif snapshot["step"] == "change":
                change = snapshot["change"]
                assert row["change"] == "Battles %s, Wins %s, Average rating %s" % (
                    signed(change["battles"]), signed(change["wins"]), signed(change["average"])), row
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
    # The same first bytes: one snapshot, shown alone.
    test.browser.driver.find_element("id", "file").send_keys(test.path("valid.sav") + "\n" +
                                                             test.path("long.sav"))
    test.wait_idle("document.getElementById('history-view').hidden && "
                   "document.getElementById('chosen').textContent.includes('long.sav')", "one snapshot")
    state = test.state()
    assert state["changes_hidden"] and state["skipped"] == [], state
    assert state["source"] == "Rating file: valid.sav (1396 bytes)", state["source"]
    test.choose_many([test.path("after.sav"), test.path("long.sav")], 2)
    state = test.state()
    assert state["change_summary"] == "Restart: the battles went down (a fresh file or a restored backup).", state
    assert state["change_slots"] == [] and state["history"][1]["step"] == "restart", state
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
        test.expect_history(paths, skipped=[("damaged.sav", "byte_sum_mismatch")])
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
    test.expect_history(paths, skipped=[("damaged.sav", "byte_sum_mismatch")])
    state = test.state()
    assert state["source"].startswith("The latest of %d snapshots: Rating file: %s (" % (
        len(snapshots), snapshots[-1]["name"])), state["source"]
    # The chart follows the character chosen for it.
    test.browser.run("const choice = document.getElementById('chart-character');"
                     "choice.value = '5'; choice.dispatchEvent(new Event('change'));")
    test.expect_history(paths, skipped=[("damaged.sav", "byte_sum_mismatch")])
    page_csv = test.saved_csv()
    native = test.tool.history_csv(paths)
    assert page_csv == native, "CSV differs:\n page:   %r\n native: %r" % (page_csv, native)
    assert page_csv.count(b"\r\n") == len(snapshots) + 1
    test.expect_no_problems()


def long_history(test):
    """More copies than the module's memory holds at first (it is grown for
    them): every row there, the charts thinned to what they have room for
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
    test.browser.run(DROP, names, contents, times)
    test.wait_history(count)
    paths = [os.path.join(folder, name) for name in names]
    snapshots, _ = read_history(paths)
    state = test.state()
    assert [row["time"] for row in state["history"]] == [s["time"] for s in snapshots]
    for row, snapshot in zip(state["history"], snapshots):
        assert row["battles"] == str(snapshot["figures"]["battles"]), (row, snapshot)
        assert row["average"] == str(snapshot["figures"]["average"]), (row, snapshot)
    points = state["points"]["average"]
    assert 100 < len(points) <= 300 and points[-1] == [snapshots[-1]["time"], str(snapshots[-1]["figures"]["average"])], \
        (len(points), points[-1])
    assert all(point in [[s["time"], str(s["figures"]["average"])] for s in snapshots] for point in points)
    assert test.browser.run("return core.memory.buffer.byteLength") > test.browser.run(
        "return core.history_end(0, 0)") + count * 272
    assert test.saved_csv() == test.tool.history_csv(paths), "the CSV of a long history differs"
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
    a reload; after forget it is gone, and without remember nothing is
    kept at all."""
    paths = history_paths(test.folder)
    snapshots, _ = read_history(paths)
    test.choose_many(paths, len(snapshots))
    test.browser.driver.refresh()
    test.browser.wait_for("document.getElementById('output').getAttribute('aria-busy') === 'false'", "the page")
    assert test.state()["shown_hidden"], "a history came back without remember"
    test.choose_many(paths, len(snapshots))
    test.browser.driver.find_element("id", "remember").click()
    deadline = time.monotonic() + 30
    while test.browser.run_async(COPIES_KEPT) != len(snapshots) and time.monotonic() < deadline:
        time.sleep(0.2)
    before = test.state()["history"]
    test.browser.driver.refresh()
    test.wait_history(len(snapshots))
    assert test.browser.run("return document.getElementById('remember').checked")
    assert test.state()["history"] == before
    test.expect_history(paths)
    test.browser.driver.find_element("id", "forget").click()
    assert not test.browser.run("return document.getElementById('remember').checked")
    deadline = time.monotonic() + 30
    while test.browser.run_async(COPIES_KEPT) != 0 and time.monotonic() < deadline:
        time.sleep(0.2)
    test.browser.driver.refresh()
    test.browser.wait_for("document.getElementById('output').getAttribute('aria-busy') === 'false'", "the page")
    state = test.state()
    assert state["code"] == "none" and state["shown_hidden"] and state["history_hidden"], state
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
    rows = test.state()["history"]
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
    """A Japanese browser gets the page's and the reasons' Japanese words."""
    test.choose("file", "byte_sum.sav")
    state = test.state()
    found, expected = test.reasons["byte_sum.sav"][1:]
    assert test.browser.run("return document.documentElement.lang") == "ja"
    assert state["reason"] == "ファイルは無効です: バイト合計が一致しない (記録値 %d、計算値 %d)。" \
        "表示しているのは既定の値です。" % (found, expected), state["reason"]
    assert state["report"] == test.tool.report(test.path("byte_sum.sav"))
    assert state["pictures"][1].startswith("鴇ヶ峰 瑛士: 対戦数 0"), state["pictures"][1]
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
    empty, one file, a comparison, a history, an invalid file."""
    paths = history_paths(test.folder)
    snapshots, _ = read_history(paths)
    return [("empty", lambda: None),
            ("one file", lambda: test.choose("file", "valid.sav")),
            ("a comparison", lambda: test.choose_many([test.path("valid.sav"), test.path("after.sav")], 2)),
            ("a history", lambda: test.choose_many(paths, len(snapshots))),
            ("an invalid file", lambda: test.choose("file", "picture.png"))]


def each_state(test):
    """In every state the accessibility audit finds nothing, and on a
    phone nothing but the report text is wider than its box."""
    found = []
    for title, reach in states(test):
        reach()
        found += ["%s: %s" % (title, line) for line in test.browser.audit()]
        if test.browser.phone:
            found += ["%s: wider than its box: %s" % (title, line) for line in test.browser.run(OVERFLOWING)]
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
         ("remembered on this device", remember, "en-US"),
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
