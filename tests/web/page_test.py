#!/usr/bin/python3
"""The built page in a real browser, opened from disk, given fixture files
through its file choosers and its drop area. Each file's report, reason and
figures are compared with what the report tool built natively makes of the
same file; the reasons' figures also with an independent reading of the
bytes; and no case may raise a script error or policy violation, write a
console error or make any request.

    page_test.py PAGE REPORT_TOOL"""
import json
import os
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from browser import Browser, PageFailure  # noqa: E402
from report_reference import sealed  # noqa: E402

SIZE = 1396
HUGE = 5 * 2**30  # past 4 GiB: a page that read the file whole would fail


def record(rating, battles, wins, draws, losses):
    return [rating, battles, wins, draws, losses] + [0] * 12


def image_words(slots, disconnects=2):
    """Header and twenty records; `slots` maps a slot to its record."""
    records = [record(1500, 0, 0, 0, 0) for _ in range(20)]
    for k, values in slots.items():
        records[k] = record(*values)
    shown = [records[k] for k in range(13)]
    battles = sum(r[1] for r in shown) + disconnects
    header = [SIZE, 7, battles, sum(r[2] for r in shown), sum(r[4] for r in shown),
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
    return {name: reason for name, (_, reason) in files.items()}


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


# What the page shows, read from its stable ids.
PAGE_STATE = """
const text = (id) => document.getElementById(id).textContent;
const fields = (root) => Object.fromEntries(Array.from(root.querySelectorAll("[data-field]"),
    (node) => [node.dataset.field, node.textContent]));
const rows = (root) => Array.from(root.querySelectorAll("tr[data-slot]"), (row) => Object.assign(
    fields(row), {slot: row.dataset.slot, name: row.querySelector("th").textContent}));
const figures = document.getElementById("figures");
const changes = document.getElementById("change-list");
return {
    source: text("source"), reason: text("reason"), code: document.getElementById("reason").dataset.code,
    report: text("report"), report_lang: document.getElementById("report").lang,
    totals: fields(figures.querySelector(".overall")), slots: rows(figures),
    pictures: Array.from(figures.querySelectorAll("svg[role=img]"), (svg) => svg.getAttribute("aria-label")),
    changes_hidden: document.getElementById("changes").hidden,
    change_summary: changes.querySelector("#change-summary") ? changes.querySelector("#change-summary").textContent : null,
    change_totals: fields(changes.querySelector(".overall") || document.createElement("div")),
    change_slots: rows(changes),
};
"""


# Words the page asked the core's table for and did not get: an empty
# heading or label, or "undefined" in a sentence or a picture's text.
MISSING_WORDS = """
const missing = Array.from(document.querySelectorAll("[data-word]"))
    .filter((node) => node.textContent === "").map((node) => "no word " + node.dataset.word);
const texts = [document.title, document.body.innerText].concat(Array.from(
    document.querySelectorAll("[aria-label]"), (node) => node.getAttribute("aria-label")));
return missing.concat(texts.filter((text) => text.includes("undefined")));
"""


def signed(value):
    return ("+" if int(value) > 0 else "") + str(value)


class PageTest:
    def __init__(self, browser, page, tool, folder, reasons):
        self.browser, self.page, self.tool = browser, page, tool
        self.folder, self.reasons = folder, reasons

    def path(self, name):
        return os.path.join(self.folder, name)

    def state(self):
        return self.browser.run(PAGE_STATE)

    def choose(self, input_id, name, shown_id):
        """Gives the file to a chooser and waits until the page shows it."""
        self.browser.driver.find_element("id", input_id).send_keys(self.path(name))
        self.browser.wait_for(
            "document.getElementById(%s).textContent.includes(%s) && "
            "document.getElementById('output').getAttribute('aria-busy') === 'false'"
            % (json.dumps(shown_id), json.dumps(" " + name + " (")), name + " to be shown")

    def expect_no_problems(self):
        problems = self.browser.problems() + self.browser.run(MISSING_WORDS)
        assert not problems, "the page had problems:\n  " + "\n  ".join(problems)

    def expect_file(self, name):
        state = self.state()
        path = self.path(name)
        code, found, expected = self.reasons[name]
        assert state["report_lang"] == "ja"
        assert state["report"] == self.tool.report(path), \
            "report differs:\n page:   %r\n native: %r" % (state["report"], self.tool.report(path))
        assert "%d bytes" % os.path.getsize(path) in state["source"], state["source"]

        native = self.tool.figures(path)
        assert state["code"] == native["reason"] == code, (state["code"], native["reason"], code)
        line = self.tool.check_line(path)
        if code == "valid":
            assert state["reason"] == "The file is valid.", state["reason"]
        else:
            assert (native["found"], native["expected"]) == (found, expected), native
            # The tool's line without its leading code: the words and figures.
            words = line.split(": ", 1)[1]
            assert " %d, " % found in words and words.endswith(" %d)" % expected), words
            assert state["reason"] == "The file is not valid: %s. The figures shown are the defaults." \
                % words, state["reason"]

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

    def expect_changes(self, old, new):
        state = self.state()
        native = self.tool.changes(self.path(old), self.path(new))
        assert not state["changes_hidden"]
        if not native["changed"]:
            assert state["change_summary"] == "No change.", state["change_summary"]
            assert state["change_slots"] == []
            return
        totals = state["change_totals"]
        for name_ in ["battles", "wins", "losses", "draws", "disconnects"]:
            assert totals[name_] == signed(native["total_" + name_]), (name_, totals, native)
        assert totals["average"] == signed(native["average_rating_text"]), (totals, native)
        assert [row["slot"] for row in state["change_slots"]] == \
            [str(slot["slot"]) for slot in native["slots"]], (state["change_slots"], native)
        for shown, slot in zip(state["change_slots"], native["slots"]):
            assert shown["name"] == slot["name"] and set(shown) == set(slot), (shown, slot)
            for field in ["battles", "wins", "losses", "draws", "rating"]:
                assert shown[field] == signed(slot[field]), (field, shown, slot)


def each_file(test):
    """Before any file the default report; then every fixture through the
    file chooser, one after the other in one page."""
    state = test.state()
    assert state["code"] == "none" and state["source"] == "", state
    assert state["reason"] == "No file chosen: the figures shown are the defaults.", state
    assert state["report"] == test.tool.report(test.path("empty.sav")), state["report"]
    for name in test.reasons:
        test.choose("file", name, "source")
        test.expect_file(name)
    test.expect_no_problems()


def before_and_after(test):
    """The earlier copy through its own chooser: the changes, then no change,
    then nothing compared against an invalid file."""
    test.choose("file", "after.sav", "source")
    test.choose("earlier", "valid.sav", "earlier-source")
    test.expect_changes("valid.sav", "after.sav")
    assert len(test.state()["change_slots"]) == 2  # slots 0 and 7; hidden slot 10 not listed
    test.choose("file", "long.sav", "source")
    test.expect_changes("valid.sav", "long.sav")
    test.choose("earlier", "byte_sum.sav", "earlier-source")
    state = test.state()
    assert state["change_summary"] == "Nothing is compared: a file is not valid.", state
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
    """Two files dropped at once: the older is the earlier copy, whatever
    their order."""
    import base64
    names = ["after.sav", "valid.sav"]
    contents = []
    for name in names:
        with open(test.path(name), "rb") as file:
            contents.append(base64.b64encode(file.read()).decode("ascii"))
    test.browser.run(DROP, names, contents, [2_000_000_000_000, 1_000_000_000_000])
    test.browser.wait_for("document.getElementById('source').textContent.includes(' after.sav (')"
                          " && document.getElementById('earlier-source').textContent.includes("
                          "' valid.sav (') && document.getElementById('output')"
                          ".getAttribute('aria-busy') === 'false'", "the dropped files")
    test.expect_file("after.sav")
    test.expect_changes("valid.sav", "after.sav")
    test.expect_no_problems()


def keyboard_and_selection(test):
    """Both choosers are reached with the Tab key and named by their labels;
    the report can be selected and copied as it is."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
    test.choose("file", "valid.sav", "source")
    driver = test.browser.driver
    test.browser.run("document.activeElement.blur(); window.getSelection().removeAllRanges();")
    reached = []
    for _ in range(3):
        ActionChains(driver).send_keys(Keys.TAB).perform()
        reached.append(test.browser.run("return document.activeElement.id"))
    assert reached == ["file", "earlier", "report"], reached
    labels = test.browser.run("return ['file', 'earlier'].map((id) => "
                              "document.getElementById(id).labels[0].textContent.trim())")
    assert all("Choose a file or drop it here" in label for label in labels), labels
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
    test.choose("file", "byte_sum.sav", "source")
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


CASES = [("each file", each_file, "en-US"), ("before and after", before_and_after, "en-US"),
         ("two files dropped", drop_two_files, "en-US"),
         ("keyboard and selection", keyboard_and_selection, "en-US"),
         ("Japanese words", japanese, "ja"), ("content security policy", policy, "en-US")]


def main():
    page, tool = sys.argv[1], Tool(sys.argv[2])
    failed = 0
    with tempfile.TemporaryDirectory(prefix="quillmere-page-") as folder:
        reasons = write_fixtures(folder)
        for title, case, language in CASES:
            with Browser(language=language) as browser:
                try:
                    browser.open(page)
                    case(PageTest(browser, page, tool, folder, reasons))
                    print("ok   %s" % title)
                except PageFailure as failure:  # it holds the browser's transcript
                    failed += 1
                    print("FAIL %s: %s" % (title, failure))
                except AssertionError as failure:
                    failed += 1
                    print("FAIL %s: %s\n%s" % (title, failure, browser.transcript()))
    print("%d of %d page cases failed" % (failed, len(CASES)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
