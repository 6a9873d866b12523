#!/usr/bin/env python3
"""The overlay's card in headless Chromium as browser sources of several
sizes show it, with the data the tool writes: for counts of one to five
digits in both languages, the longest character name among them, every
label and figure lies inside the source and no figure wraps; each name
`show` takes (a group or a figure), in the order given, and an unknown one
ignored; each `layout` and `theme`; a figure that changed is highlighted
briefly, and not under reduced motion; the page of 1.10 reads the data.

    overlay_card_test.py TOOL [SCREENSHOTS]

With SCREENSHOTS (a folder), the card over a busy picture at 400 and 1920 px
in both languages is saved there as overlay-LANGUAGE-WIDTH.png.

Run by Debian's /usr/bin/python3, which sees Debian's python3-selenium."""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

TESTS = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(TESTS / "support"))
sys.path.insert(0, str(TESTS / "web"))
from browser import Browser, PageFailure  # noqa: E402
from differences import expecter, told  # noqa: E402
from report_reference import fresh_words, sealed  # noqa: E402

LONGEST = 7  # リゼ・オルフェリア, the longest name
# Browser sources: a corner card and a full screen, each as wide as tall-ish.
SOURCES = [(300, 150), (400, 150), (600, 200), (1920, 1080)]
GROUPS = ["record", "session", "character"]
FIGURES = ["battles", "wins", "losses", "draws", "disconnections", "win_rate", "average_rating",
           "session_battles", "session_wins", "session_losses", "session_draws",
           "session_rating", "session_record", "session_win_rate", "session_best_streak",
           "streak", "character", "character_rating", "character_peak", "last_match"]
DEFAULT = ["session", "streak", "character", "win_rate"]


def image(wins, losses, draws, rating, played):
    """Totals and slot LONGEST's record (it played every battle)."""
    words = fresh_words()
    words[2:7] = [wins + losses + draws, wins, losses, draws, 0]
    if played:
        words[7 + 17 * LONGEST: 12 + 17 * LONGEST] = [rating, wins + losses + draws, wins, draws,
                                                      losses]
    return sealed(words)


def overlay_data(tool, language, digits):
    """The tool's overlay-data.js at a watch's start and after a save of many
    matches whose counts have `digits` digits."""
    count = int("4" * digits)
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        path = root / "Rating.sav"
        path.write_bytes(image(count, count // 2, 0, 1500 + count // 4, True))
        watch = subprocess.Popen([tool, "--watch", "Rating.sav", "--overlay", "ov", "--interval",
                                  "0.05", "--language", language], cwd=folder,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        data = root / "ov" / "overlay-data.js"
        try:
            deadline = time.monotonic() + 30
            while not data.exists() and time.monotonic() < deadline:
                time.sleep(0.05)
            before = data.read_text(encoding="utf-8")
            (root / "next.sav").write_bytes(image(2 * count, count, count // 3,
                                                  1500 + count // 2, True))
            os.replace(root / "next.sav", path)
            while data.read_text(encoding="utf-8") == before and time.monotonic() < deadline:
                time.sleep(0.05)
            return before, data.read_text(encoding="utf-8"), (root / "ov" / "overlay.html").read_text(
                encoding="utf-8")
        finally:
            watch.terminate()
            watch.wait(timeout=30)


def parsed(script):
    return json.loads(script[len("window.quillmereOverlay = "):-2])


# What the card shows, as a list of items, and where each part lies.
LOOK = """
const items = [...document.querySelectorAll('#card .item')].filter(e => !e.hidden);
const parts = [...document.querySelectorAll('#card .item:not([hidden]) span')];
return {
  items: items.map(e => e.dataset.name),
  texts: items.map(e => [...e.querySelectorAll('span')].map(s => s.textContent)),
  outside: parts.filter(s => { const b = s.getBoundingClientRect();
      return b.left < 0 || b.top < 0 || b.right > innerWidth + 0.5 || b.bottom > innerHeight + 0.5; })
    .map(s => s.textContent),
  wrapped: parts.filter(s => s.dataset.figure !== 'last_match' && s.getClientRects().length > 1)
    .map(s => s.textContent),
  size: parseFloat(getComputedStyle(document.getElementById('card')).fontSize),
  color: getComputedStyle(document.querySelector('#card .figure')).color,
  direction: getComputedStyle(document.getElementById('card')).flexDirection,
};"""


def size(browser, width, height):
    browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})


def open_card(browser, page, query=""):
    browser.driver.get(page.as_uri() + query)
    browser.wait_for("document.querySelectorAll('#card .item').length > 0", "the card " + query,
                     30)
    return browser.run(LOOK)


BUSY = ("repeating-linear-gradient(45deg, #e8412c 0 14px, #fbd000 14px 28px, #1e88e5 28px 42px,"
        " #ffffff 42px 56px, #111111 56px 70px), linear-gradient(#000, #fff)")


def main():
    tool = str(Path(sys.argv[1]).resolve())
    screenshots = Path(sys.argv[2]).resolve() if len(sys.argv) > 2 else None
    failures = []
    expect = expecter(failures)
    with tempfile.TemporaryDirectory() as folder, Browser() as browser:
        page = Path(folder) / "overlay.html"
        for language in ("ja", "en"):
            for digits in range(1, 6):
                before, after, html = overlay_data(tool, language, digits)
                page.write_text(html, encoding="utf-8")
                data_file = Path(folder) / "overlay-data.js"
                data_file.write_text(after, encoding="utf-8")
                texts = parsed(after)["texts"]
                what = "%s, %d digits" % (language, digits)
                expect(what + ": the longest name played", texts["character"],
                       "リゼ・オルフェリア")
                everything = "?show=" + ",".join(GROUPS + FIGURES)
                for width, height in SOURCES:
                    size(browser, width, height)
                    queries = ["", "?layout=row"] + ["?show=" + g for g in GROUPS]
                    if width == 1920:
                        queries += [everything, everything + "&layout=row"]
                    for query in queries:
                        look = open_card(browser, page, query)
                        where = "%s at %dx%d%s" % (what, width, height, query[:40])
                        expect(where + ": outside the source", look["outside"], [])
                        expect(where + ": wrapped", look["wrapped"], [])
                        if width == 1920 and query == "":
                            expect(where + ": the size at most the ceiling", look["size"], 72)
                if screenshots and digits == 4:
                    for width, height in ((400, 150), (1920, 240)):
                        size(browser, width, height)
                        open_card(browser, page)
                        browser.run("document.documentElement.style.background = arguments[0]",
                                    BUSY)
                        shot = base64.b64decode(browser.driver.execute_cdp_cmd(
                            "Page.captureScreenshot", {"format": "png"})["data"])
                        (screenshots / ("overlay-%s-%d.png" % (language, width))).write_bytes(shot)
            # The names and looks the address takes, at 600 px.
            size(browser, 600, 400)
            data = parsed(after)
            document = (TESTS.parent / "docs" / "report-tool.md").read_text(encoding="utf-8")
            expect(language + ": names the document does not list",
                   [n for n in list(data["texts"]) + list(data["groups"])
                    if "`%s`" % n not in document], [])
            expect(language + ": the tool's names and this test's",
                   (sorted(data["texts"]), sorted(data["groups"]), data["card"]),
                   (sorted(FIGURES), sorted(GROUPS), DEFAULT))
            look = open_card(browser, page)
            expect(language + ": the default card", look["items"], DEFAULT)
            session = data["groups"]["session"]
            expect(language + ": the session item", look["texts"][0],
                   [session["caption"], texts["session_record"], texts["session_rating"]])
            # "character" names the group: the name and its rating.
            for name in GROUPS + FIGURES:
                look = open_card(browser, page, "?show=" + name)
                figures = data["groups"][name]["figures"] if name in GROUPS else [name]
                expect(language + ": show=" + name, look["items"],
                       [name] if any(texts[f] for f in figures) else [])
                if name in FIGURES and name not in GROUPS and texts[name]:
                    shown = [t for t in look["texts"][0] if t]
                    expect(language + ": show=" + name + " texts", shown,
                           [t for t in (data["labels"][name], texts[name]) if t])
            for query, items in [("?show=streak,nonsense,record", ["streak", "record"]),
                                 ("?show=nonsense", DEFAULT), ("?show=", DEFAULT),
                                 ("?show=Win-Rate,session_record", ["win_rate",
                                                                    "session_record"])]:
                expect(language + ": " + query, open_card(browser, page, query)["items"], items)
            for query, direction in [("", "column"), ("?layout=column", "column"),
                                     ("?layout=row", "row"), ("?layout=grid", "column")]:
                expect(language + ": layout " + query, open_card(browser, page, query)["direction"],
                       direction)
            for query, color in [("", "rgb(255, 255, 255)"), ("?theme=dark", "rgb(255, 255, 255)"),
                                 ("?theme=light", "rgb(22, 22, 22)"),
                                 ("?theme=pink", "rgb(255, 255, 255)")]:
                expect(language + ": theme " + query, open_card(browser, page, query)["color"],
                       color)
        # The page of 1.10, kept by a streamer who edited it, reads the new data.
        old_page = Path(folder) / "old.html"
        old_page.write_bytes((TESTS / "tool" / "released_pages" / "overlay-1.10.html").read_bytes())
        browser.driver.get(old_page.as_uri())
        texts = parsed(after)["texts"]
        try:
            browser.wait_for("document.querySelector('[data-figure=wins]').textContent === %s"
                             % json.dumps(texts["wins"]), "the page of 1.10", 30)
            expect("the page of 1.10", browser.run("""return ['session_rating', 'streak',
                'character_rating'].map(f => document.querySelector('[data-figure=' + f + ']')
                .textContent);"""), [texts["session_rating"], texts["streak"],
                                     texts["character_rating"]])
        except PageFailure as failure:
            failures.append(str(failure))

        # A figure that changes is highlighted briefly; none under reduced motion.
        for reduced in (False, True):
            browser.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [
                {"name": "prefers-reduced-motion", "value": "reduce" if reduced else
                 "no-preference"}]})
            data_file.write_text(before, encoding="utf-8")
            open_card(browser, page, "?show=record,session_rating")
            data_file.write_text(after, encoding="utf-8")
            try:
                browser.wait_for("document.querySelector('[data-figure=wins]').textContent === %s"
                                 % json.dumps(parsed(after)["texts"]["wins"]), "the update", 30)
            except PageFailure as failure:
                failures.append(str(failure))
                continue
            marked = browser.run("""return [...document.querySelectorAll('[data-figure]')].map(
                e => [e.dataset.figure, e.classList.contains('changed'),
                      e.getAnimations().length > 0, e.textContent !== '']);""")
            what = "reduced motion" if reduced else "motion"
            changed = {"wins", "losses", "win_rate", "session_rating"}
            expect(what + ": marked", sorted(f for f, mark, _, _ in marked if mark),
                   sorted(changed))
            expect(what + ": moving", sorted(f for f, _, moving, _ in marked if moving),
                   [] if reduced else sorted(changed))
            expect(what + ": nothing blank", [f for f, _, _, shown in marked if not shown], [])
        expect("script errors", browser.run("return window.__problems"), [])
    return told(failures, "overlay card: ")


if __name__ == "__main__":
    sys.exit(main())
