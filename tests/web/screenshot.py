#!/usr/bin/python3
"""Opens the built page in headless Chromium, gives it a folder of copies
of one player's rating file (a month of evenings, written here, or a folder
given) and saves a picture of the whole page, at a desktop width or on a
phone's screen, or of HEIGHT CSS pixels of it from the element ID down.

    screenshot.py PAGE OUTPUT.png [--phone] [--language=ja] [--folder=FOLDER]
                  [--scale=N] [--from=ID] [--height=HEIGHT] [--width=N] [--dark]"""
import base64
import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from browser import PHONE, Browser  # noqa: E402
from page_test import BEFORE, MAY_FIRST, image_words, session  # noqa: E402
from report_reference import sealed  # noqa: E402

WIDTH = 1100
DAY = 86400


def write_evenings(folder, count=24):
    """A player's copies, two an evening an hour or so apart, each after a
    few matches with one or two characters; seeded, so the picture is the
    same every time."""
    rng = random.Random(17)
    slots = dict(BEFORE)
    for day in range(count):
        seconds = MAY_FIRST + day * DAY + rng.randint(0, 3 * 3600)
        for part in range(2):
            played = rng.sample([0, 2, 4, 7, 11], rng.choice([1, 2]))
            slots = session(slots, played, rng.randint(1, 4))
            path = os.path.join(folder, "Rating-%02d-%d.sav" % (day, part))
            with open(path, "wb") as file:
                file.write(sealed(image_words(slots)))
            seconds += part * rng.randint(40 * 60, 2 * 3600)
            os.utime(path, (seconds, seconds))


def main():
    page, output = sys.argv[1:3]
    options = dict(argument.lstrip("-").split("=", 1) if "=" in argument else (argument.lstrip("-"), "")
                   for argument in sys.argv[3:])
    phone = "phone" in options
    width = int(options.get("width", PHONE[0] if phone else WIDTH))
    with tempfile.TemporaryDirectory(prefix="quillmere-shot-") as made, \
            Browser(language=options.get("language", "en-US"), size=(WIDTH, 1200), screen=(width, 1200, phone),
                    scale=int(options.get("scale", 2 if phone else 1)), dark="dark" in options) as browser:
        folder = options.get("folder") or made
        if "folder" not in options:
            write_evenings(folder)
        browser.open(page)
        browser.driver.find_element("id", "folder").send_keys(os.path.abspath(folder))
        browser.wait_for("document.getElementById('history') !== null && "
                         "document.getElementById('output').getAttribute('aria-busy') === 'false'",
                         "the history to be shown")
        problems = browser.problems()
        if problems:
            sys.exit("the page had problems:\n  " + "\n  ".join(problems))
        height = browser.run("return document.documentElement.scrollHeight")
        # A screen as tall as the page, so that every history row is in view
        # and drawn (rows out of view are not).
        browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": int(options.get("scale", 2 if phone else 1)),
            "mobile": phone})
        browser.run_async("requestAnimationFrame(() => requestAnimationFrame(() => done()))")
        top = 0
        height = browser.run("return document.documentElement.scrollHeight")
        if "from" in options:
            top = browser.run("return document.getElementById(arguments[0]).getBoundingClientRect().top"
                              " + scrollY - 8", options["from"])
        # Cut at HEIGHT: a long history's table runs on far below.
        height = min(height - top, int(options.get("height", height)))
        shot = browser.driver.execute_cdp_cmd("Page.captureScreenshot", {
            "format": "png", "captureBeyondViewport": True,
            "clip": {"x": 0, "y": top, "width": width, "height": height, "scale": 1}})
    with open(output, "wb") as file:
        file.write(base64.b64decode(shot["data"]))
    print("screenshot: %s (%d x %d CSS pixels)" % (output, width, height))


if __name__ == "__main__":
    main()
